/*
 * Builds the single line that reports what a load dropped beyond single fields. One part is added
 * per removed class with stored objects, then one for resized fields, then one for the removed
 * unused classes and one for the removed types. The parts are joined after a prefix and closed by
 * a period.
 */
#include "module/persistence/load_conversion.h"

#include "module/base/module_report.h"
#include "shared/format.h"

namespace {

// Names are separated by ", ", with no separator before the first, so {A, B} gives "A, B".
std::u16string Joined(const std::vector<std::u16string>& names) {
  std::u16string joined;
  for (const std::u16string& name : names) {
    if (!joined.empty()) joined += u", ";
    joined += name;
  }
  return joined;
}

}  // namespace

std::u16string DroppedOnReadingText(const TLoadConversion& conversion) {
  std::vector<std::u16string> parts;
  for (const TLoadConversion::TDroppedObjects& dropped : conversion.ObjectsDropped) {
    // %0 is the count and %1 the class name, so two objects of TFoo give "objects of class TFoo
    // (class removed): 2" in English.
    parts.push_back(Format(ModuleLiteral(u"объектов класса %1 (класс удалён): %0",
                                         u"objects of class %1 (class removed): %0"),
                           {dropped.Count, dropped.ClassName}));
  }
  if (conversion.FieldsResized > 0) {
    parts.push_back(Format(ModuleLiteral(u"полей, чей тип сменил размер: %0",
                                         u"fields whose type changed its size: %0"),
                           {conversion.FieldsResized}));
  }
  if (!conversion.ClassesRemovedUnused.empty()) {
    parts.push_back(
        ModuleLiteral(u"удалённые классы без объектов: ", u"classes removed but unused: ") +
        Joined(conversion.ClassesRemovedUnused));
  }
  if (!conversion.TypesRemoved.empty()) {
    parts.push_back(ModuleLiteral(u"удалённые типы: ", u"types removed: ") +
                    Joined(conversion.TypesRemoved));
  }
  // A load with nothing to report yields an empty string, not the bare prefix.
  if (parts.empty()) return {};
  std::u16string text = ModuleLiteral(u"При чтении отброшено: ", u"Dropped on reading: ");
  // Parts are joined by "; ", for example "Dropped on reading: types removed: X; fields whose type
  // changed its size: 3." in English.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += u"; ";
    text += parts[i];
  }
  return text + u".";
}
