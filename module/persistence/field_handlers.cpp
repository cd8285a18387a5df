/*
 * Saves, loads and skips one field of each built-in type. The scenario runner calls each handler
 * with the field's address and an operation. Every handler works on the basket from DynaBasket():
 * save writes words, load reads the same words back into the field, and skip reads past them with
 * no destination. The enumeration and object handlers also read the session's CurrentType, which
 * the runner sets before each handler step, to translate ordinals or to find the declared class. A
 * two-level dword array is stored as its row count, then each row's length and words.
 */
#include "module/persistence/field_handlers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "module/persistence/basket_reader.h"
#include "module/persistence/basket_writer.h"
#include "module/persistence/truly_persistent.h"
#include "module/persistence/type_registry.h"
#include "shared/dyna/dyna_basket.h"

namespace {

using TDwordArray2D = std::vector<std::vector<uint32_t>>;

// Grows with the words that really arrive, so a damaged count fails at the
// end of the data instead of asking for a huge block.
void ReadDwords(TWordStream& basket, std::vector<uint32_t>& row) {
  const int32_t length = ReadStoredLength(1);
  row.clear();
  // The reservation is capped, so a stored count of 1000 reserves 1000 words, while a count of two
  // billion reserves only 4096.
  row.reserve(static_cast<size_t>(std::min(length, 4096)));
  for (int32_t j = 0; j < length; ++j) row.push_back(basket.ReadWord());
}

}  // namespace

void EnumFieldHandler(void* field, TFieldOperation operation) {
  TWordStream& basket = DynaBasket();
  switch (operation) {
    case fio_Save: {
      int32_t ordinal;
      // Enumerations are registered with a stored size of 4, so the field is copied as one 32-bit
      // ordinal without reading it through a pointer to the enum's own type.
      std::memcpy(&ordinal, field, sizeof ordinal);
      basket.WriteWord(static_cast<uint32_t>(ordinal));
      break;
    }
    case fio_Load: {
      // The stored ordinal goes to TranslateEnumOrdinal together with the type index the runner
      // put in CurrentType, and what it returns is written into the field.
      const int32_t ordinal = TranslateEnumOrdinal(BasketSession().CurrentType, basket.ReadWord());
      std::memcpy(field, &ordinal, sizeof ordinal);
      break;
    }
    case fio_Skip:
      // A saved enumeration is one word, so skipping consumes exactly what fio_Save wrote.
      basket.SkipWords(1);
      break;
  }
}

void AnsiStringFieldHandler(void* field, TFieldOperation operation) {
  TWordStream& basket = DynaBasket();
  auto* text = static_cast<std::string*>(field);  // null when skipping
  switch (operation) {
    case fio_Save:
      basket.WriteString(*text);
      break;
    case fio_Load:
      basket.ReadString(*text);
      break;
    case fio_Skip:
      basket.SkipString();
      break;
  }
}

void WideStringFieldHandler(void* field, TFieldOperation operation) {
  TWordStream& basket = DynaBasket();
  auto* text = static_cast<std::u16string*>(field);  // null when skipping
  switch (operation) {
    case fio_Save:
      basket.WriteWideString(*text);
      break;
    case fio_Load:
      *text = basket.ReadWideString();
      break;
    case fio_Skip:
      basket.SkipWideString();
      break;
  }
}

void DwordArray2DFieldHandler(void* field, TFieldOperation operation) {
  TWordStream& basket = DynaBasket();
  switch (operation) {
    case fio_Save: {
      const auto& rows = *static_cast<const TDwordArray2D*>(field);
      // For rows {{1,2},{}} this writes 2, then 2, 1, 2, then 0: five words in all.
      basket.WriteWord(static_cast<uint32_t>(rows.size()));
      for (const auto& row : rows) {
        basket.WriteWord(static_cast<uint32_t>(row.size()));
        basket.WriteWords(row.data(), static_cast<int32_t>(row.size()));
      }
      break;
    }
    case fio_Load: {
      auto& rows = *static_cast<TDwordArray2D*>(field);
      const int32_t length = ReadStoredLength(1);
      // Existing rows are cleared, so a load replaces the field's content rather than appending to
      // it; emplace_back hands each new empty row to ReadDwords.
      rows.clear();
      for (int32_t i = 0; i < length; ++i) ReadDwords(basket, rows.emplace_back());
      break;
    }
    case fio_Skip: {
      const int32_t length = ReadStoredLength(1);
      // Skipping follows the save's layout: it reads each row's length, then skips that many
      // words.
      for (int32_t i = 0; i < length; ++i) basket.SkipWords(ReadStoredLength(1));
      break;
    }
  }
}

void ObjectFieldHandler(void* field, TFieldOperation operation) {
  // The declared class comes from the type record of CurrentType; load and skip both pass it on,
  // and save ignores it.
  const TPersistentClass& declared = *TypeRecord(BasketSession().CurrentType).ClassRef;
  TTrulyPersistent* object = nullptr;
  switch (operation) {
    case fio_Save:
      // The field holds a raw object pointer; its bits are copied out and, on load, back in.
      std::memcpy(&object, field, sizeof object);
      WriteObjectReference(object);
      break;
    case fio_Load:
      ReadObjectReference(object, declared);
      std::memcpy(field, &object, sizeof object);
      break;
    case fio_Skip:
      SkipObjectReference(declared);
      break;
  }
}
