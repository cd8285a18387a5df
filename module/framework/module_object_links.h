// What the objects below the module object need of it: its menu slot, its
// options and its texture index. The module object (module/runtime) provides
// these; with no module object they do nothing and answer null.
#pragma once

class TGlobalOptions;
class TIndexer;
class TMenu;

// A menu going away hands the module object's menu slot to higher_level
// when the slot holds menu.
void MenuGoingAway(const TMenu* menu, TMenu* higher_level);
const TGlobalOptions* OptionsOfModule();
TIndexer* TextureIndexOfModule();
