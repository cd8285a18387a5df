/*
 * Holds the module object: the host's messages enter through Handle, which runs FirstRun once and
 * then sends each message to focus handling, input or Cycle. Cycle advances the game unless it is
 * paused and draws the game and then the menu. Keys and mouse moves go to the menu while there is
 * one, else to an unpaused game. The constructor publishes the object through ModuleObject and the
 * destructor withdraws it, so the free functions here see null before and after. The path fields
 * are rebuilt from the module globals on construction and after loading.
 */
#include "module/runtime/mo_module.h"

#include "module/base/host_functions.h"
#include "module/base/module_globals.h"
#include "module/framework/mo_game.h"
#include "module/framework/mo_globopts.h"
#include "module/framework/mo_indexer.h"
#include "module/framework/mo_menu.h"
#include "module/framework/module_object_links.h"
#include "module/gl/gl_binding.h"
#include "module/graphics/mo_textures.h"
#include "shared/zok_protocol.h"

namespace {

// Keeps the trailing slash, so "dir/sub/mod.so" gives "dir/sub/"; a path with no slash gives an
// empty string.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "dir/mod.so" gives "mod"; a leading dot, as in ".cfg", is not taken as an extension, so the name
// stays whole.
std::string NameWithoutExtension(const std::string& path) {
  const std::string name = path.substr(DirectoryOf(path).size());
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void RebindGL() {
  gl::ClearGL();
  gl::BindGL();
}

}  // namespace

// The one module object; null until a TModule constructor finishes and again after its destructor.
TModule*& ModuleObject() {
  static TModule* module = nullptr;
  return module;
}

// Only the module's current menu is replaced, by the level above it; closing any other menu leaves
// Menu as it is.
void MenuGoingAway(const TMenu* menu, TMenu* higher_level) {
  TModule* module = ModuleObject();
  if (module != nullptr && module->Menu == menu) module->Menu = higher_level;
}

const TGlobalOptions* OptionsOfModule() {
  return ModuleObject() != nullptr ? ModuleObject()->Options : nullptr;
}

TIndexer* TextureIndexOfModule() {
  return ModuleObject() != nullptr ? ModuleObject()->TextureIndex : nullptr;
}

TModule::TModule()
    : f_firstrun(1),
      f_FrameTime(0.0f),
      Menu(nullptr),
      Game(nullptr),
      Options(nullptr),
      TextureIndex(nullptr),
      GamePaused(0),
      RenderFailed(0),
      PrevFrameTime(0.0f),
      mousex(0),
      mousey(0),
      KeyDown{} {
  UpdatePaths();
  Options = new TGlobalOptions();
  TextureIndex = new TIndexer();
  // Last: a constructor that failed above leaves no module object behind.
  ModuleObject() = this;
}

// Game, TextureIndex and Options are deleted here but Menu is not; the pointer is cleared only if
// it still names this object.
TModule::~TModule() {
  delete Game;
  delete TextureIndex;
  delete Options;
  if (ModuleObject() == this) ModuleObject() = nullptr;
}

// The classes are registered before the fields that point to them, and TKeyboardState before
// KeyDown looks it up by name.
void TModule::RegisterFields() {
  RegClassOnce<TIndexer>();
  RegClassOnce<TGame>();
  RegClassOnce<TMenu>();
  RegClassOnce<TGlobalOptions>();
  RegClassOnce<TBasicTexture2d>();
  RegType("TKeyboardState", zt::LongBool, static_cast<int32_t>(sizeof(TKeyboardState)));
  TTrulyPersistent::RegisterFields();
  RegSkip("f_basedir", f_basedir, zt::AnsiString);
  RegSkip("f_selfname", f_selfname, zt::AnsiString);
  RegSkip("f_savepath", f_savepath, zt::AnsiString);
  RegSkip("f_sessionpath", f_sessionpath, zt::AnsiString);
  RegField("f_firstrun", f_firstrun, zt::LongBool);
  RegSkip("f_FrameTime", f_FrameTime, zt::Single);
  RegField("Menu", Menu);
  RegField("Game", Game);
  RegField("Options", Options);
  RegField("TextureIndex", TextureIndex);
  RegField("GamePaused", GamePaused, zt::LongBool);
  RegField("RenderFailed", RenderFailed, zt::LongBool);
  RegField("PrevFrameTime", PrevFrameTime, zt::Single);
  RegField("mousex", mousex, zt::LongInt);
  RegField("mousey", mousey, zt::LongInt);
  RegField("KeyDown", KeyDown, "TKeyboardState");
}

void TModule::BeforeSaving() {
  hf::ClearTextureMarks();
}

// Recomputes the path fields from this run's globals, not from the session.
void TModule::AfterLoading() {
  UpdatePaths();
}

void TModule::UpdatePaths() {
  const TModuleGlobals& globals = Module();
  f_basedir = DirectoryOf(globals.module_path);
  f_selfname = NameWithoutExtension(globals.module_path);
  f_savepath = globals.save_path;
  f_sessionpath = globals.session_path;
}

std::string TModule::SessionFileName() const {
  return f_sessionpath + f_selfname + ".zok";
}

std::string TModule::TemporarySessionFileName() const {
  return f_sessionpath + f_selfname + ".$$$";
}

void TModule::ResetFrameTime() {
  f_FrameTime = 0.0f;
}

// f_firstrun is a stored field, so a session saved after the first message loads with it at 0 and
// does not run FirstRun again. Codes not listed return 0.
int32_t TModule::Handle(int32_t code, int32_t a, int32_t b, int32_t) {
  if (f_firstrun != 0) {
    FirstRun();
    f_firstrun = 0;
    RebindGL();
    ResetFrameTime();
  }
  switch (code) {
    case Re_OnGetFocus:
      RebindGL();
      ResetFrameTime();
      return 1;
    case Re_OnLoseFocus:
      LoseFocus();
      return 1;
    case Re_OnMouseMove:
      MouseMove(a, b);
      return 1;
    case Re_OnPress:
      Press(a);
      return 1;
    case Re_OnRelease:
      Release(a);
      return 1;
    case Re_OnCycle:
      Cycle();
      return 1;
    default:
      return 0;
  }
}

// Time gathered since the last cycle becomes PrevFrameTime and the counter restarts at 0. The
// result is 1 when the game rendered or a menu was drawn.
int32_t TModule::Cycle() {
  f_FrameTime += hf::FrameTime();
  PrevFrameTime = f_FrameTime;
  f_FrameTime = 0.0f;
  if (Menu != nullptr) Menu->Cycle();
  if (Game != nullptr && GamePaused == 0) Game->Advance(PrevFrameTime);
  bool drawn = false;
  if (Game != nullptr) {
    drawn = Game->Render();
    if (!drawn) GameNotRendered();
  } else {
    NoGame();
  }
  if (Menu != nullptr) {
    Menu->Render();
    drawn = true;
  }
  return drawn ? 1 : 0;
}

bool TModule::IsKeyTracked(int32_t key) {
  return key >= kLowestKeyCode && key <= kHighestKeyCode;
}

// Scan codes above 227 reach the menu and the game but have no slot.
void TModule::SetKey(int32_t key, bool down) {
  // KeyDown is indexed from kLowestKeyCode, so that code lands in slot 0.
  if (IsKeyTracked(key)) KeyDown[static_cast<size_t>(key - kLowestKeyCode)] = down ? 1 : 0;
}

bool TModule::GameTakesInput() const {
  return Menu == nullptr && Game != nullptr && GamePaused == 0;
}

void TModule::Press(int32_t key) {
  SetKey(key, true);
  if (Menu != nullptr) {
    Menu->Press(key);
  } else if (GameTakesInput()) {
    Game->Press(key);
  }
}

void TModule::Release(int32_t key) {
  SetKey(key, false);
  if (Menu != nullptr) {
    Menu->Release(key);
  } else if (GameTakesInput()) {
    Game->Release(key);
  }
}

// The position is passed on, and mousex and mousey are not updated here.
void TModule::MouseMove(int32_t x, int32_t y) {
  if (Menu != nullptr) {
    Menu->MouseMove(x, y);
  } else if (GameTakesInput()) {
    Game->MouseMove(x, y);
  }
}
