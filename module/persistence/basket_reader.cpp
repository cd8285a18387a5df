/*
 * Reads a basket back into objects: BeginLoad reads the stored type, class and field tables,
 * matches them to the registry and picks per class a prebuilt load scenario or the field-by-field
 * path; ReadRootObject and the objects' own Load then pull references through ReadObjectReference;
 * EndLoad or AbandonLoad finishes. One reader state per load lives in a static holder, so loads
 * cannot overlap and reader calls outside a load fail as corrupt data. Warnings and conversion
 * counts of the last load stay readable afterwards.
 */
#include "module/persistence/basket_reader.h"

#include <cstring>
#include <memory>

#include "module/base/module_report.h"
#include "module/persistence/basket_reader_state.h"
#include "module/persistence/basket_session.h"
#include "module/persistence/scenario.h"
#include "module/persistence/type_registry.h"

namespace {

// Holds the state of the load in progress; it is empty outside BeginLoad and EndLoad or
// AbandonLoad.
std::unique_ptr<TReaderState>& ReaderHolder() {
  static std::unique_ptr<TReaderState> state;
  return state;
}

std::vector<std::u16string>& WarningsOfLastLoad() {
  static std::vector<std::u16string> warnings;
  return warnings;
}

TLoadConversion& ConversionOfLastLoad() {
  static TLoadConversion conversion;
  return conversion;
}

[[noreturn]] void NoBasketRead() {
  DataCorrupt("No basket is being read.");
}

// Small enough to inline: every object reference read comes through here.
TReaderState& Reader() {
  std::unique_ptr<TReaderState>& state = ReaderHolder();
  if (!state) NoBasketRead();
  return *state;
}

// nullptr for a name not registered, and for a registered type whose ClassRef is null.
const TPersistentClass* RegisteredClassNamed(const std::string& name) {
  const TPersistenceRegistry& p = Persistence();
  const int32_t t = p.TypeNames.IndexOf(name);
  return t >= 0 ? p.Registry[t].ClassRef : nullptr;
}

void ReadTables(TReaderState& state, TWordStream& stream, const std::string& signature) {
  // The tables are read in the order they are stored, and NameMap only after the stored names,
  // since it maps them to the current ones.
  if (stream.ReadWideString() != WideText(signature)) {
    ModuleFatalErrorText(ModuleLiteral(u"Не совпадает сигнатура.", u"Signature mismatch."));
  }
  state.StoredEnums.Load();
  state.TNames.Load();
  state.TSizes.Load();
  state.CNames.Load();
  state.B_Fields.Load();
  state.StoredNames.Load();
  state.NameMap = state.StoredNames.MapNames(Persistence().AllNames);
}

// The fast path needs the stored and current field lists to agree field
// for field: the same names and types in the same order, the same Skip
// flags, and enumerations, arrays of them included, whose values did not
// change.
bool SameLayout(const TReaderState& state, const TFieldsList& stored, const TFieldsList& current) {
  if (stored.Length != current.Length) return false;
  for (int32_t i = 0; i < stored.Length; ++i) {
    const TFieldInfo& sf = stored[i];
    // Match equal to the position means the same name in the same place; MatchFields keeps a match
    // only when the type agrees too.
    if (sf.Match != i || (sf.Skip != 0) != (current[i].Skip != 0)) return false;
    const TEnumStorage storage = EnumStorageOf(sf.TypeIndex);
    if (storage.Count > 0 && state.EnumSame[storage.EnumType] == 0) return false;
  }
  return true;
}

void BuildLoadingScenarios(TReaderState& state) {
  TBasketSession& session = BasketSession();
  session.ScenarioTable.clear();
  const TPersistenceRegistry& p = Persistence();
  state.StoredClassRef.assign(static_cast<size_t>(state.B_Fields.Length), nullptr);
  state.Dropped.assign(static_cast<size_t>(state.B_Fields.Length), 0);
  for (int32_t i = 0; i < state.B_Fields.Length; ++i) {
    // A class gone keeps a null StoredClassRef, which makes each of its objects be dropped as
    // read.
    if (state.ClassMap[i] < 0) continue;
    TPersistentClass& k = *p.Registry[p.ClassTypes[state.ClassMap[i]]].ClassRef;
    k.LocalFieldsList = state.B_Fields.Row(i);
    k.LocalClassIndex = i;
    // An unchanged layout gets a load scenario; otherwise ScenarioIndex is -1, and LocalFieldsList
    // and LocalClassIndex are what LoadFieldByField reads.
    if (SameLayout(state, *k.LocalFieldsList, *k.FieldsList)) {
      BuildScenario(k, fio_Load);
      ++state.Conversion.ClassesSame;
    } else {
      k.ScenarioIndex = -1;
      ++state.Conversion.ClassesConverted;
      state.Warnings.push_back(FormatMessage(MI_BASKET_CONVERSION, {WideText(UpperAscii(k.Name))}));
    }
    state.StoredClassRef[i] = &k;
  }
}

void LogWarnings(const std::vector<std::u16string>& warnings) {
  if (warnings.empty()) return;
  std::u16string joined;
  for (const std::u16string& warning : warnings) {
    // All warnings go out as one log entry, separated by the line break pair.
    if (!joined.empty()) joined += u"\n\r";
    joined += warning;
  }
  ModuleLogText(FormatMessage(MI_BASKET_NOT_EVERYTHING_IS_FINE_AND_DANDY, {joined}));
}

[[noreturn]] void CannotStepOver(const TReaderState& state, int32_t stored_class, int32_t field) {
  const TFieldInfo& sf = (*state.B_Fields.Row(stored_class))[field];
  const std::u16string type =
      StoredNameOf(state, state.TNames[state.StepOvers[stored_class][field].Type]);
  ModuleFatalError(
      MI_BASKET_FAIL_LOAD,
      {Format(ModuleLiteral(
                  u"Поле %1 класса %0 сохранено с типом %2, который модуль больше не регистрирует "
                  u"в прежнем виде. Значения этого типа пишет его собственный обработчик, поэтому "
                  u"перешагнуть через них при чтении нельзя. Зарегистрируйте %2 снова в прежнем "
                  u"виде на один запуск и прочитайте файл ещё раз (сессию, отложенную как .bad, "
                  u"сначала верните на место); после сохранения он данным больше не нужен.",
                  u"Field %1 of class %0 was stored with type %2, which the module no longer "
                  u"registers as it was. Values of that type are written by its own handler, so "
                  u"the reader cannot step over them. Register %2 again as it was for one run and "
                  u"read the file again (a session set aside as .bad must be put back first); "
                  u"once saved, the data no longer needs it."),
              {StoredNameOf(state, state.CNames[stored_class]), StoredNameOf(state, sf.NameIndex),
               type})});
}

// A stored value nothing keeps, by the stored layout.
void StepOver(const TReaderState& state, int32_t stored_class, int32_t field) {
  // Consumes the stored words of one field the reader does not keep, in the way StepOverOf chose
  // during matching.
  const TStepOver& step = state.StepOvers[stored_class][field];
  switch (step.Kind) {
    case TStepOver::kWords:
      DynaBasket().SkipWords(step.Count);
      break;
    case TStepOver::kHandler:
      // The current type is set before the handler is called, as LoadFieldByField does for a
      // loaded field.
      BasketSession().CurrentType = step.Type;
      TypeRecord(step.Type).Handler(nullptr, fio_Skip);
      break;
    case TStepOver::kReference:
      SkipObjectReference(TTrulyPersistent::StaticClass());
      break;
    case TStepOver::kUnknown:
      CannotStepOver(state, stored_class, field);
  }
}

// An object of a class gone: numbered as any, so that later references to
// it find their slot, and read as nil.
TTrulyPersistent* DropObject(TReaderState& state, int32_t class_index) {
  // Reference numbers count every object body read, kept or not, so a null slot is pushed before
  // the fields are stepped over; later references to it read as nil.
  state.Loaded.push_back(nullptr);
  state.LoadedClasses.push_back(nullptr);
  ++state.Dropped[class_index];
  const TFieldsList& stored = *state.B_Fields.Row(class_index);
  TBasketSession& session = BasketSession();
  // Depth counts here too, so objects nested in a dropped one meet the same limit.
  ++session.Depth;
  for (int32_t i = 0; i < stored.Length; ++i) {
    if (stored[i].Skip == 0) StepOver(state, class_index, i);
  }
  --session.Depth;
  return nullptr;
}

// The body of an object that a reference brings for the first time.
TTrulyPersistent* ReadNewObject(TReaderState& state, TWordStream& stream,
                                const TPersistentClass& declared) {
  const auto class_index = static_cast<int32_t>(stream.ReadWord());
  if (class_index < 0 || class_index >= static_cast<int32_t>(state.StoredClassRef.size())) {
    DataCorrupt("A class index is beyond the class table.");
  }
  const TPersistentClass* stored_class = state.StoredClassRef[class_index];
  // Whether a class gone derived from declared is not known; it reads as nil.
  if (stored_class != nullptr && !stored_class->InheritsFrom(declared)) {
    DataCorrupt("A reference holds an object of a foreign class.");
  }
  TBasketSession& session = BasketSession();
  if (session.Depth >= kMaxObjectDepth) DataCorrupt("The objects are nested too deeply.");
  if (stored_class == nullptr) return DropObject(state, class_index);
  const TPersistentClass& persistent_class = *stored_class;
  TTrulyPersistent* object = CreateBlankObject(persistent_class);
  // The object is numbered before its fields are read, so a reference inside it back to itself or
  // an ancestor resolves to this object.
  state.Loaded.push_back(object);
  state.LoadedClasses.push_back(&persistent_class);
  ++session.Depth;
  object->Load();
  --session.Depth;
  return object;
}

// Once all is read: the objects stepped over per class gone, for the
// warnings and the summary.
void ReportDroppedObjects(TReaderState& state) {
  std::vector<std::u16string> warnings;
  for (int32_t i = 0; i < static_cast<int32_t>(state.Dropped.size()); ++i) {
    // Only classes gone are reported: those with no object read go to ClassesRemovedUnused, the
    // others to ObjectsDropped with their count and a warning.
    if (state.ClassMap[i] >= 0) continue;
    const std::u16string name = StoredNameOf(state, state.CNames[i]);
    if (state.Dropped[i] == 0) {
      state.Conversion.ClassesRemovedUnused.push_back(name);
      continue;
    }
    state.Conversion.ObjectsDropped.push_back({name, state.Dropped[i]});
    warnings.push_back(
        Format(ModuleLiteral(u"Отброшено сохранённых объектов класса %0, которого больше нет: %1; "
                             u"ссылки на них стали nil.",
                             u"Dropped %1 stored objects of class %0, which no longer exists; "
                             u"references to them read as nil."),
               {name, state.Dropped[i]}));
  }
  state.Warnings.insert(state.Warnings.end(), warnings.begin(), warnings.end());
  LogWarnings(warnings);
}

// Object references of a destroyed graph are cleared first, so that no
// destructor follows one into another object being destroyed.
void ClearObjectReferences(TTrulyPersistent& object) {
  const TFieldsList* fields = object.PersistentClass().FieldsList;
  if (fields == nullptr) return;
  // Fields are found by their offsets in the current field list, and each of class kind is zeroed
  // as a raw pointer.
  auto* base = reinterpret_cast<uint8_t*>(&object);
  for (int32_t i = 0; i < fields->Length; ++i) {
    if (TypeRecord((*fields)[i].TypeIndex).Kind == fk_Class) {
      std::memset(base + (*fields)[i].Offset, 0, sizeof(TTrulyPersistent*));
    }
  }
}

// An array of enumerations is read as words; its ordinals are translated
// one by one, as an enumeration field's are.
void TranslateStoredOrdinals(int32_t type_index, uint8_t* field) {
  const TEnumStorage storage = EnumStorageOf(type_index);
  for (int32_t k = 0; k < storage.Count; ++k) {
    uint32_t stored;
    // Each element is a 4-byte word; memcpy avoids assuming the field is aligned.
    std::memcpy(&stored, field + 4 * k, sizeof stored);
    const int32_t ordinal = TranslateEnumOrdinal(storage.EnumType, stored);
    std::memcpy(field + 4 * k, &ordinal, sizeof ordinal);
  }
}

}  // namespace

void BeginLoad(TWordStream& stream, const std::string& name, const std::string& signature) {
  // A new state replaces any left from an earlier load.
  ReaderHolder() = std::make_unique<TReaderState>();
  TReaderState& state = *ReaderHolder();
  TBasketSession& session = BasketSession();
  session.Stream = &stream;
  session.Depth = 0;
  state.RootClass = RegisteredClassNamed(signature);
  // The root class must be registered before any byte is read; this is a fault of the module, not
  // of the data.
  if (state.RootClass == nullptr) {
    ModuleFatalError(MI_ERROR_PROGRAMMER_NO_BAKA,
                     {u"The class " + WideText(signature) + u" of the root is not registered."});
  }
  stream.BeginReading(name);
  try {
    ReadTables(state, stream, signature);
    MatchStoredTables(state);
    ModuleVerboseLog(u"Parsing OK.", {});
    BuildLoadingScenarios(state);
    ModuleVerboseLog(u"Loading scenarios built.", {});
    // The warnings are published here so they can be read even if the objects fail to load;
    // EndLoad publishes them again with the dropped objects added.
    WarningsOfLastLoad() = state.Warnings;
    ConversionOfLastLoad() = state.Conversion;
    LogWarnings(state.Warnings);
  } catch (...) {
    ModuleFatalErrorInContext(ModuleLiteral(u"Крах при подготовке данных к чтению",
                                            u"Crashed while preparing data for loading."));
  }
}

void BeginLoad(const std::string& name, const std::string& signature) {
  BeginLoad(DynaBasket(), name, signature);
}

TTrulyPersistent* ReadRootObject() {
  TReaderState& state = Reader();
  TTrulyPersistent* root = nullptr;
  ReadObjectReference(root, *state.RootClass);
  // The signature names the root's class, so a root stepped over as of a
  // class gone contradicts it.
  if (root == nullptr && !state.Loaded.empty()) {
    DataCorrupt("The root object is of a class the signature does not name.");
  }
  return root;
}

void ReadObjectReference(TTrulyPersistent*& field, const TPersistentClass& declared) {
  TReaderState& state = Reader();
  TWordStream& stream = DynaBasket();
  // A reference word is negative for nil, zero when the object's body follows, or n for the n-th
  // body already read: 3 reads Loaded[2].
  const auto reference = static_cast<int32_t>(stream.ReadWord());
  if (reference < 0) {
    field = nullptr;
  } else if (reference > 0) {
    if (reference > static_cast<int32_t>(state.Loaded.size())) {
      DataCorrupt("An object reference points past the objects read.");
    }
    const TPersistentClass* loaded_class = state.LoadedClasses[reference - 1];
    // A dropped object has a null class and reads as nil without a class check.
    if (loaded_class != nullptr && !loaded_class->InheritsFrom(declared)) {
      DataCorrupt("A reference holds an object of a foreign class.");
    }
    field = state.Loaded[reference - 1];
  } else {
    field = ReadNewObject(state, stream, declared);
  }
}

void SkipObjectReference(const TPersistentClass& declared) {
  TTrulyPersistent* ignored = nullptr;
  ReadObjectReference(ignored, declared);
  Reader().Leak = true;
}

std::vector<TTrulyPersistent*> EndLoad() {
  // The state is taken out of the holder first, so code run by AfterLoading finds no load in
  // progress.
  std::unique_ptr<TReaderState> state = std::move(ReaderHolder());
  DynaBasket().Close();
  BasketSession().Stream = nullptr;
  if (!state) return {};
  if (state->Leak) {
    ModuleLogText(
        ModuleLiteral(u"АХТУНГ! ПОТЕНЦИАЛЬНАЯ УТЕЧКА ПАМЯТИ! АЛГОРИТМ НЕ ДОДЕЛАН!",
                      u"DAI HEN! PROBABLE MEMORY LEAK DETECTED! BYPASS NOT IMPLEMENTED YET!"));
  }
  ReportDroppedObjects(*state);
  WarningsOfLastLoad() = state->Warnings;
  ConversionOfLastLoad() = state->Conversion;
  std::vector<TTrulyPersistent*> loaded;
  loaded.reserve(state->Loaded.size());
  for (TTrulyPersistent* object : state->Loaded) {
    // Dropped objects leave null slots; only real objects are returned, in read order.
    if (object != nullptr) loaded.push_back(object);
  }
  state.reset();
  // AfterLoading runs only once the reader is gone and all objects exist, so it may follow
  // references to any of them.
  for (TTrulyPersistent* object : loaded) object->AfterLoading();
  return loaded;
}

void AbandonLoad() {
  std::unique_ptr<TReaderState> state = std::move(ReaderHolder());
  DynaBasket().Close();
  BasketSession().Stream = nullptr;
  if (!state) return;
  // References are cleared in every object before any is deleted; deleting the null slots does
  // nothing.
  for (TTrulyPersistent* object : state->Loaded) {
    if (object != nullptr) ClearObjectReferences(*object);
  }
  for (TTrulyPersistent* object : state->Loaded) delete object;
}

const std::vector<std::u16string>& LastLoadWarnings() {
  return WarningsOfLastLoad();
}

const TLoadConversion& LastLoadConversion() {
  return ConversionOfLastLoad();
}

void EnumOrdinalBeyondStoredValues() {
  DataCorrupt("An enumeration value is beyond the stored values.");
}

int32_t TranslateEnumOrdinal(int32_t type_index, uint32_t stored_ordinal) {
  const std::vector<int32_t>& map = Reader().EnumMap[type_index];
  // Example: with the map 0, 0, 1, stored ordinal 1 gives 0 and stored ordinal 3 is reported as
  // corrupt data.
  if (stored_ordinal >= map.size()) EnumOrdinalBeyondStoredValues();
  return map[stored_ordinal];
}

// Loads an object whose class layout changed, in stored field order: stored-skipped fields have no
// value in the stream, unmatched or now-skipped ones are stepped over, the rest go to the current
// offset through the type's handler or as raw words.
void LoadFieldByField(TTrulyPersistent& object) {
  const TReaderState& state = Reader();
  const TPersistentClass& own = object.PersistentClass();
  const TFieldsList& stored = *own.LocalFieldsList;
  const TFieldsList& current = *own.FieldsList;
  TBasketSession& session = BasketSession();
  TWordStream& stream = DynaBasket();
  auto* base = reinterpret_cast<uint8_t*>(&object);
  for (int32_t i = 0; i < stored.Length; ++i) {
    const TFieldInfo& sf = stored[i];
    if (sf.Skip != 0) continue;
    // A field skipped now takes no stored value either.
    if (sf.Match < 0 || current[sf.Match].Skip != 0) {
      StepOver(state, own.LocalClassIndex, i);
      continue;
    }
    const TTypeRecord& type = TypeRecord(sf.TypeIndex);
    uint8_t* field = base + current[sf.Match].Offset;
    session.CurrentType = sf.TypeIndex;
    if (type.Handler != nullptr) {
      type.Handler(field, fio_Load);
    } else {
      stream.ReadWords(field, WordsOfSize(type.Size));
      // Raw words of a binary type may hold enumeration ordinals, which are translated in place.
      if (type.Kind == fk_binary) TranslateStoredOrdinals(sf.TypeIndex, field);
    }
  }
}
