// What matching and reading did in a load, counted for the summary lines
// the module logs once a session is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TLoadConversion {
  int32_t ClassesSame = 0;       // read with a block copy
  int32_t ClassesConverted = 0;  // read field by field
  int32_t FieldsMatched = 0;
  int32_t FieldsRetyped = 0;  // stored under another type: value dropped
  int32_t FieldsDropped = 0;  // no longer registered
  int32_t FieldsAdded = 0;    // registered but not stored: left empty
  int32_t EnumValuesMatched = 0;
  int32_t EnumValuesMoved = 0;    // found under another ordinal
  int32_t EnumValuesDropped = 0;  // unknown now: read as the first value
  // Of the retyped: the type kept its name but changed its size, or an
  // element type of it did.
  int32_t FieldsResized = 0;
  struct TDroppedObjects {
    std::u16string ClassName;
    int32_t Count = 0;
  };
  // Per removed class that had stored objects; filled once all are read.
  std::vector<TDroppedObjects> ObjectsDropped;
  std::vector<std::u16string> ClassesRemovedUnused;  // filled once all are read
  std::vector<std::u16string> TypesRemoved;          // other than classes
};

// The line that names what a load dropped beyond single fields: objects of
// removed classes, fields whose type changed size, removed classes and
// types. Empty when there is nothing to name.
std::u16string DroppedOnReadingText(const TLoadConversion& conversion);
