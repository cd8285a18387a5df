// The reader's tables while a load runs: those read from the basket and
// those computed from them by matching names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/persistence/basket_reader.h"
#include "module/persistence/persistence_types.h"
#include "module/persistence/truly_persistent.h"

// How the reader steps over a stored value it does not keep. It follows
// the stored layout, never the registered one, which may have changed.
struct TStepOver {
  enum TKind : uint8_t {
    kWords,      // Count plain words
    kHandler,    // the handler of the registered type Type, unchanged since
    kReference,  // an object reference, read as any reference is
    kUnknown,    // saved by a handler of a type gone or changed: no way over
  };
  TKind Kind = kWords;
  int32_t Count = 0;
  int32_t Type = -1;
};

struct TReaderState {
  T2DAOI StoredEnums;    // per stored type: the name indices of its values
  TAOI TNames;           // per stored type: its name index
  TAOI TSizes;           // per stored type: its size
  TAOI CNames;           // per stored class: its type's name index
  TFieldInfos B_Fields;  // per stored class: its fields
  TNameSpace StoredNames;

  std::vector<int32_t> NameMap;   // per stored name: the AllNames index, or -1
  std::vector<int32_t> ClassMap;  // per stored class: the current class index, or -1 when gone
  // Per stored class: the registered class, null when gone.
  std::vector<TPersistentClass*> StoredClassRef;
  std::vector<int32_t> TypeNow;     // per stored type: the registered type of its name, or -1
  std::vector<uint8_t> TypeKept;    // per stored type: registered with its size and kind
  std::vector<uint8_t> TypeClass;   // per stored type: it is a stored class's type
  std::vector<int32_t> StoredType;  // per registered type: the stored type of its name, or -1
  // Per stored class, per stored field: how to step over its value.
  std::vector<std::vector<TStepOver>> StepOvers;
  std::vector<uint8_t> EnumSame;              // per current type
  std::vector<std::vector<int32_t>> EnumMap;  // per current type: stored -> current
  std::vector<std::u16string> Warnings;
  TLoadConversion Conversion;

  // Reference k is element k - 1; null for an object of a class gone.
  std::vector<TTrulyPersistent*> Loaded;
  // The class of each, kept beside it so that checking a reference does
  // not reach into an object read long before; null as in Loaded.
  std::vector<const TPersistentClass*> LoadedClasses;
  std::vector<int32_t> Dropped;  // per stored class: objects stepped over
  bool Leak = false;
  const TPersistentClass* RootClass = nullptr;
};

// Matches the stored tables to the registered ones; fills the maps, the
// ways over stored values and the warnings, and rewrites TypeIndex (the
// registered type, or -1 when gone) and Match of every stored field.
void MatchStoredTables(TReaderState& state);
// The name a stored name index stands for, checked.
std::u16string StoredNameOf(const TReaderState& state, int32_t stored);
