// Matching a basket's tables to the registered types and classes by name.
#include <string>

#include "module/base/module_report.h"
#include "module/persistence/basket_reader_state.h"
#include "module/persistence/basket_session.h"
#include "module/persistence/scenario.h"
#include "module/persistence/type_registry.h"

namespace {

// Runs once per load over the basket's stored tables, filling the reader state's maps from stored
// class, type, field and enumeration indexes to the current registry, and collecting warnings and
// conversion counts.
class TMatcher {
 public:
  explicit TMatcher(TReaderState& state) : s_(state), p_(Persistence()) {}

  void Run() {
    // Stored class names and field lists, and stored type names and sizes, are parallel tables and
    // must have equal lengths. Classes and types are matched before fields, which use ClassMap,
    // TypeNow and TypeKept; enumerations come last.
    if (s_.B_Fields.Length != s_.CNames.Length) DataCorrupt("B_Fields.Length <> CNames.Length");
    if (s_.TNames.Length != s_.TSizes.Length) DataCorrupt("TNames.Length <> TSizes.Length");
    s_.Warnings.clear();
    s_.Conversion = TLoadConversion{};
    MatchClasses();
    MatchTypes();
    s_.StepOvers.assign(static_cast<size_t>(s_.B_Fields.Length), {});
    for (int32_t i = 0; i < s_.B_Fields.Length; ++i) MatchFields(i);
    MatchEnumerations();
  }

 private:
  // Stored name index to current name index; a negative result matches nothing, since every search
  // below stops when the name is negative.
  int32_t MapName(int32_t stored) const {
    if (stored < 0 || stored >= static_cast<int32_t>(s_.NameMap.size())) {
      DataCorrupt("Name index out of bounds.");
    }
    return s_.NameMap[stored];
  }
  std::u16string StoredName(int32_t stored) const { return StoredNameOf(s_, stored); }
  std::u16string CurrentName(int32_t name_index) const { return WideText(p_.AllNames[name_index]); }
  std::u16string TypeName(int32_t type_index) const {
    return CurrentName(p_.Registry[type_index].NameIndex);
  }
  // The stored type index of a field, checked.
  int32_t StoredType(int32_t stored) const {
    if (stored < 0 || stored >= s_.TNames.Length) DataCorrupt("Type index out of bounds.");
    return stored;
  }
  int32_t FirstTypeNamed(int32_t name_index) const {
    for (int32_t t = 0; t < p_.Registry.Length && name_index >= 0; ++t) {
      if (p_.Registry[t].NameIndex == name_index) return t;
    }
    return -1;
  }
  bool StoredEnum(int32_t stored_type) const {
    // A stored type counts as an enumeration when the basket holds a nonempty value list for it.
    return s_.StoredEnums.HighIndex() >= stored_type && s_.StoredEnums.Row(stored_type)->Length > 0;
  }

  // A class gone is no failure: its objects are stepped over as they come.
  void MatchClasses() {
    s_.ClassMap.assign(static_cast<size_t>(s_.CNames.Length), -1);
    std::vector<uint8_t> taken(static_cast<size_t>(p_.ClassTypes.Length), 0);
    for (int32_t i = 0; i < s_.CNames.Length; ++i) {
      const int32_t n = MapName(s_.CNames[i]);
      for (int32_t c = 0; c < p_.ClassTypes.Length && n >= 0; ++c) {
        if (p_.Registry[p_.ClassTypes[c]].NameIndex == n) {
          s_.ClassMap[i] = c;
          break;
        }
      }
      // A class not found keeps -1 in ClassMap; its stored field list is then only validated and
      // stepped over.
      if (s_.ClassMap[i] < 0) {
        Warn(MI_BASKET_UNKNOWN_CLASS, {StoredName(s_.CNames[i])});
        continue;
      }
      // One stored class per current class: the per-class values hold one
      // stored field list.
      if (taken[s_.ClassMap[i]]++ != 0) DataCorrupt("A class is stored twice.");
    }
  }

  // A type is kept when its name is registered with the stored size and
  // kind; fields of any other stored type are dropped.
  void MatchTypes() {
    const auto count = static_cast<size_t>(s_.TNames.Length);
    s_.TypeNow.assign(count, -1);
    s_.TypeKept.assign(count, 0);
    s_.TypeClass.assign(count, 0);
    s_.StoredType.assign(static_cast<size_t>(p_.Registry.Length), -1);
    for (int32_t i = 0; i < s_.TNames.Length; ++i) {
      if (s_.TSizes[i] < 0) DataCorrupt("A stored type has a negative size.");
      // A stored type is a class type when some stored class has the same stored name index; such
      // a type is warned about only as a class.
      const int32_t t = FirstTypeNamed(MapName(s_.TNames[i]));
      for (int32_t c = 0; c < s_.CNames.Length && s_.TypeClass[i] == 0; ++c) {
        s_.TypeClass[i] = s_.CNames[c] == s_.TNames[i] ? 1 : 0;
      }
      s_.TypeNow[i] = t;
      if (t < 0) {
        // A class gone has been named already.
        if (s_.TypeClass[i] != 0) continue;
        Warn(MI_BASKET_UNKNOWN_TYPE, {StoredName(s_.TNames[i])});
        s_.Conversion.TypesRemoved.push_back(StoredName(s_.TNames[i]));
        continue;
      }
      // The reverse map is set even when the size differs, so Readable can still find the stored
      // size and report the field as resized.
      s_.StoredType[t] = i;
      const TTypeRecord& type = p_.Registry[t];
      if (s_.TSizes[i] != type.Size) {
        Warn(MI_BASKET_TYPE_SIZE_MISMATCH, {TypeName(t), type.Size, s_.TSizes[i]});
        continue;
      }
      // The kind must agree both ways: an enumeration stored with values is kept only as fk_enum,
      // a stored class only as fk_Class. Example: a stored enumeration now registered as a plain
      // integer of the same size is not kept.
      const bool same_kind = StoredEnum(i) == (type.Kind == fk_enum) &&
                             (s_.TypeClass[i] != 0) == (type.Kind == fk_Class);
      s_.TypeKept[i] = same_kind ? 1 : 0;
    }
  }

  // A registered type a stored value may be read as: its own stored type
  // kept, and so every element type of an array type, whose stored layout
  // the basket does not describe.
  bool Readable(int32_t type_index, bool& resized) const {
    // Walks from the type down its element types: every stored type on the way must exist and be
    // kept, and resized records any size change met. Example: for an array of an enumeration, the
    // array's stored entry is checked, then, since it is fk_binary with elements, the
    // enumeration's.
    for (int32_t t = type_index;; t = p_.Registry[t].ElementType) {
      const int32_t stored = s_.StoredType[t];
      if (stored < 0) return false;
      resized = resized || s_.TSizes[stored] != p_.Registry[t].Size;
      if (s_.TypeKept[stored] == 0) return false;
      if (p_.Registry[t].Kind != fk_binary || p_.Registry[t].ElementCount <= 0) return true;
    }
  }

  // By the stored type and the field's own flag, so that a type changed
  // since cannot lead the reader astray.
  TStepOver StepOverOf(const TFieldInfo& field, int32_t stored_type) const {
    // Chooses how to pass a value nothing keeps: a class value is one object reference, a value
    // with no handler its stored size in words, a handled enumeration one word, a handled kept
    // type its handler's skip; anything else is marked unknown and fails only if such a value is
    // reached.
    if (s_.TypeClass[stored_type] != 0) return {TStepOver::kReference, 0, -1};
    if (field.HasHandler == 0) return {TStepOver::kWords, WordsOfSize(s_.TSizes[stored_type]), -1};
    if (StoredEnum(stored_type)) return {TStepOver::kWords, 1, -1};
    const int32_t t = s_.TypeNow[stored_type];
    if (t >= 0 && s_.TypeKept[stored_type] != 0 && p_.Registry[t].Handler != nullptr) {
      return {TStepOver::kHandler, 0, t};
    }
    return {TStepOver::kUnknown, 0, stored_type};
  }

  void MatchFields(int32_t i) {
    TFieldsList& stored = *s_.B_Fields.Row(i);
    std::vector<TStepOver>& steps = s_.StepOvers[i];
    steps.resize(static_cast<size_t>(stored.Length));
    const int32_t c = s_.ClassMap[i];
    if (c < 0) {
      // Only stepped over: its objects and their fields are dropped whole.
      for (int32_t f = 0; f < stored.Length; ++f) {
        TFieldInfo& sf = stored[f];
        // Names and types are still checked so that a corrupt index fails here, not while stepping
        // over.
        MapName(sf.NameIndex);
        const int32_t st = StoredType(sf.TypeIndex);
        steps[f] = StepOverOf(sf, st);
        sf.TypeIndex = s_.TypeNow[st];
        sf.Match = -1;
      }
      return;
    }
    const std::u16string class_name = CurrentName(p_.Registry[p_.ClassTypes[c]].NameIndex);
    const TFieldsList& current = *p_.FieldTables.Row(c);
    for (int32_t f = 0; f < stored.Length; ++f) {
      TFieldInfo& sf = stored[f];
      const int32_t name = MapName(sf.NameIndex);
      const int32_t st = StoredType(sf.TypeIndex);
      sf.Match = -1;
      for (int32_t k = 0; k < current.Length && name >= 0; ++k) {
        if (current[k].NameIndex == name) {
          sf.Match = k;
          break;
        }
      }
      // StepOverOf must see the stored type index; the next line replaces it with the current
      // registry index, or -1 for a type gone, which is what later users of the list expect.
      steps[f] = StepOverOf(sf, st);
      sf.TypeIndex = s_.TypeNow[st];
      const std::u16string field_name = StoredName(sf.NameIndex);
      const std::u16string type_name =
          sf.TypeIndex >= 0 ? TypeName(sf.TypeIndex) : StoredName(s_.TNames[st]);
      bool resized = false;
      // Four outcomes, each counted: a field whose current type differs is retyped; one of the
      // same type that cannot be read as stored, or whose handler presence changed, is retyped
      // too; one with no current field is dropped; the rest are matched. A matched field has a
      // current type, so sf.TypeIndex is a valid index in the second branch.
      if (sf.Match >= 0 && current[sf.Match].TypeIndex != sf.TypeIndex) {
        const TFieldInfo& cf = current[sf.Match];
        sf.Match = -1;
        Warn(MI_BASKET_WRONG_FIELD_TYPE,
             {class_name, field_name, type_name, TypeName(cf.TypeIndex)});
        ++s_.Conversion.FieldsRetyped;
      } else if (sf.Match >= 0 && sf.Skip == 0 &&
                 (!Readable(sf.TypeIndex, resized) ||
                  (sf.HasHandler != 0) != (p_.Registry[sf.TypeIndex].Handler != nullptr))) {
        sf.Match = -1;
        s_.Warnings.push_back(Format(
            ModuleLiteral(u"Поле %1 класса %0 имеет тип %2, который изменился с момента записи; "
                          u"сохранённое значение отброшено, поле получает 0.",
                          u"Field %1 of class %0 has type %2, which changed since the data was "
                          u"stored; its stored value is dropped and the field starts as 0."),
            {class_name, field_name, type_name}));
        ++s_.Conversion.FieldsRetyped;
        if (resized) ++s_.Conversion.FieldsResized;
      } else if (sf.Match < 0) {
        Warn(MI_BASKET_UNKNOWN_FIELD, {class_name, field_name, type_name});
        ++s_.Conversion.FieldsDropped;
      } else {
        ++s_.Conversion.FieldsMatched;
      }
    }
    // Current fields that are not skipped but have no stored value, by name or because the stored
    // one was skipped, start from zero and are reported as added.
    for (int32_t k = 0; k < current.Length; ++k) {
      const TFieldInfo& cf = current[k];
      if (cf.Skip != 0) continue;
      const TFieldInfo* found = nullptr;
      for (int32_t f = 0; f < stored.Length && found == nullptr; ++f) {
        if (MapName(stored[f].NameIndex) == cf.NameIndex) found = &stored[f];
      }
      if (found == nullptr || found->Skip != 0) {
        Warn(MI_BASKET_MISSING_FIELD,
             {class_name, CurrentName(cf.NameIndex), TypeName(cf.TypeIndex)});
        ++s_.Conversion.FieldsAdded;
      }
    }
  }

  void MatchEnumerations() {
    // Every type starts as unchanged; EnumMap of a type maps a stored ordinal to a current one.
    s_.EnumSame.assign(static_cast<size_t>(p_.Registry.Length), 1);
    s_.EnumMap.assign(static_cast<size_t>(p_.Registry.Length), {});
    for (int32_t i = 0; i < s_.TNames.Length; ++i) {
      const int32_t t = s_.TypeNow[i];
      // An enumeration kept was stored as one, so its values are stored.
      if (t < 0 || s_.TypeKept[i] == 0 || p_.Registry[t].Kind != fk_enum) continue;
      const TAOI& stored = *s_.StoredEnums.Row(i);
      const TAOI& current = *p_.EnumValues.Row(t);
      bool same = current.Length == stored.Length;
      std::vector<int32_t>& map = s_.EnumMap[t];
      map.assign(static_cast<size_t>(stored.Length), 0);
      for (int32_t v = 0; v < stored.Length; ++v) {
        const int32_t name = MapName(stored[v]);
        int32_t w = -1;
        for (int32_t o = 0; o < current.Length && name >= 0; ++o) {
          if (current[o] == name) {
            w = o;
            break;
          }
        }
        // A value gone maps to ordinal 0. Example: stored A, B, C against current A, C gives map
        // 0, 0, 1: B dropped to A, C moved, and the type marked changed.
        if (w < 0) {
          w = 0;
          Warn(MI_BASKET_UNKNOWN_ENUM,
               {TypeName(t), StoredName(stored[v]), CurrentName(current[0])});
          ++s_.Conversion.EnumValuesDropped;
        } else if (w != v) {
          ++s_.Conversion.EnumValuesMoved;
        } else {
          ++s_.Conversion.EnumValuesMatched;
        }
        map[v] = w;
        same = same && w == v;
      }
      s_.EnumSame[t] = same ? 1 : 0;
      if (!same) Warn(MI_BASKET_ENUM_CHANGED, {TypeName(t)});
    }
  }

  void Warn(TMessageID id, TMsgArgs args) { s_.Warnings.push_back(FormatMessage(id, args)); }

  TReaderState& s_;
  const TPersistenceRegistry& p_;
};

}  // namespace

void MatchStoredTables(TReaderState& state) {
  TMatcher(state).Run();
}

std::u16string StoredNameOf(const TReaderState& state, int32_t stored) {
  if (stored < 0 || stored >= state.StoredNames.Length) DataCorrupt("Name index out of bounds.");
  return WideText(state.StoredNames[stored]);
}
