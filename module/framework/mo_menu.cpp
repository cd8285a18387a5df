/*
 * Gathers a control tree into one flat list and forwards each frame's cycle, render and input
 * events to every control in it. The list is filled once, at construction. A menu also records the
 * menu above it, and when it is destroyed it passes the module object's menu slot back to that
 * one.
 */
#include "module/framework/mo_menu.h"

#include "module/base/module_report.h"
#include "module/framework/module_object_links.h"

TMenu::TMenu(TControl& root)
    : HigherLevelMenu(nullptr), Control(new TArrayOfTrulyPersistent()), ActiveControl(0) {
  // Depth first, each control before its children: a root R with children A (holding A1) and B
  // gives R, A, A1, B.
  AddWithDescendants(root);
}

TMenu::~TMenu() {
  MenuGoingAway(this, HigherLevelMenu);
  delete Control;
}

void TMenu::RegisterFields() {
  TTrulyPersistent::RegisterFields();
  RegField("HigherLevelMenu", HigherLevelMenu);
  RegField("Control", Control, zt::TArrayOfTrulyPersistent);
  RegField("ActiveControl", ActiveControl, zt::LongInt);
}

void TMenu::AddWithDescendants(TControl& control) {
  Control->Add(&control);
  for (int32_t i = 0; i < control.ChildCount(); ++i) AddWithDescendants(*control.GetChild(i));
}

template <class Operation>
void TMenu::ForEachControl(Operation operation) {
  // A menu whose list was never made or loaded has nothing to forward.
  if (Control == nullptr) return;
  for (int32_t i = 0; i < Control->Length; ++i) {
    auto* control = dynamic_cast<TControl*>((*Control)[i]);
    // An element that is not a TControl is reported as fatal rather than skipped.
    if (control == nullptr) {
      ModuleFatalError(MI_ERROR_PROGRAMMER_NO_BAKA, {u"An element of a menu is not a control."});
    }
    operation(*control);
  }
}

void TMenu::Cycle() {
  ForEachControl([](TControl& control) { control.Cycle(); });
}

void TMenu::Render() {
  ForEachControl([](TControl& control) { control.Render(); });
}

void TMenu::MouseMove(int32_t x, int32_t y) {
  ForEachControl([x, y](TControl& control) { control.MouseMove(x, y); });
}

void TMenu::Press(int32_t key) {
  ForEachControl([key](TControl& control) { control.Press(key); });
}

void TMenu::Release(int32_t key) {
  ForEachControl([key](TControl& control) { control.Release(key); });
}
