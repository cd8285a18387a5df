// The basket reader: restores an object graph written by the basket
// writer, possibly by an earlier build. Stored classes, types, fields and
// enumeration values are matched to the registered ones by name; unchanged
// classes are read with a block-copy scenario, changed ones field by field.
// Differences that can be bridged are logged together as one warning
// entry: a field that is gone or changed its type is dropped, and so are
// the stored objects of a class that is gone (references to them read as
// nil). Damaged data, and the few changes the reader cannot step over,
// end the load with a fatal error.
//
//   BeginLoad(stream, file name, root class name);
//   TTrulyPersistent* root = ReadRootObject();
//   EndLoad();     // runs AfterLoading; or AbandonLoad() when anything failed
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/persistence/load_conversion.h"
#include "module/persistence/truly_persistent.h"
#include "module/persistence/word_stream.h"

void BeginLoad(TWordStream& stream, const std::string& name, const std::string& signature);
void BeginLoad(const std::string& name, const std::string& signature);
// The root: an object of the signature's class or of a class derived from it.
TTrulyPersistent* ReadRootObject();
// One reference to an object of declared or a derived class; nil allowed.
// An object of a class no longer registered is stepped over and reads as
// nil, and so does every later reference to it.
void ReadObjectReference(TTrulyPersistent*& field, const TPersistentClass& declared);
// Reads a reference nobody keeps; an object it creates may be left unowned.
void SkipObjectReference(const TPersistentClass& declared);
// Closes the basket, logs what was dropped, runs AfterLoading on every
// loaded object in reading order and returns them in that order.
std::vector<TTrulyPersistent*> EndLoad();
// After a failure: closes the basket and destroys every object read so
// far, with their object references cleared first so that no destructor
// follows one into another destroyed object.
void AbandonLoad();

// The warnings of the last load, as they were logged.
const std::vector<std::u16string>& LastLoadWarnings();

// What matching and reading did in the last load, counted for the summary.
const TLoadConversion& LastLoadConversion();

// Used by the field handlers, the scenarios and TTrulyPersistent::Load.
// A stored ordinal beyond the stored values is corrupt data, on either path.
[[noreturn]] void EnumOrdinalBeyondStoredValues();
int32_t TranslateEnumOrdinal(int32_t type_index, uint32_t stored_ordinal);
void LoadFieldByField(TTrulyPersistent& object);
