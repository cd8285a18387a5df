// Scenarios: consecutive plain fields (enumerations and booleans among
// them) are one block of words; a handler, a skipped field or an alignment
// hole ends it.
#include "module/persistence/scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/persistence/basket_session.h"
#include "module/persistence/class_registration.h"
#include "persistence_classes.h"
#include "support/persistence_harness.h"

namespace {

class TSteps;
// What TSteps's RegisterFields does in the current case.
std::function<void(TSteps&)> g_fields;

// Four words and a double after a hole: a at 12, b at 16, c at 20, e at 24,
// d at 32.
class TSteps : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TSteps, TTrulyPersistent)
 public:
  TSteps() = default;
  void RegisterFields() override { g_fields(*this); }
  using TTrulyPersistent::RegField;
  using TTrulyPersistent::RegSkip;

  int32_t a;
  float b;
  int32_t c;
  int32_t e;
  double d;
};

// A step as the test states it: words of a run, or 0 for a handler step;
// a check has no words and the value count of its enumeration.
struct TStep {
  int32_t offset;
  int32_t words;
  int32_t values = 0;
  bool operator==(const TStep&) const = default;
};

struct ScenarioCase {
  const char* label;
  std::function<void(TSteps&)> fields;
  std::vector<TStep> steps;
};

class ScenarioSteps : public persistence_test::TPersistenceTest,
                      public testing::WithParamInterface<ScenarioCase> {};

TEST_P(ScenarioSteps, RunsAndHandlerStepsInFieldOrder) {
  g_fields = GetParam().fields;
  RegClass<TSteps>();
  BasketSession().ScenarioTable.clear();
  BuildScenario(TSteps::StaticClass(), fio_Load);
  std::vector<TStep> steps;
  for (const TScenarioStep* step =
           BasketSession().ScenarioTable.data() + TSteps::StaticClass().ScenarioIndex;
       step->Handler != nullptr || step->Words > 0 || step->Values > 0; ++step) {
    EXPECT_EQ(step->Handler != nullptr || step->Values > 0, step->Words == 0);
    steps.push_back({step->Offset, step->Words, step->Values});
  }
  EXPECT_EQ(steps, GetParam().steps);
}

void Tail(TSteps& t) {
  t.RegField("e", t.e, zt::LongInt);
  t.RegField("d", t.d, zt::Double);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ScenarioSteps,
    testing::Values(ScenarioCase{"plain_fields_are_one_block",
                                 [](TSteps& steps) {
                                   steps.RegField("a", steps.a, zt::LongInt);
                                   steps.RegField("b", steps.b, zt::Single);
                                   steps.RegField("c", steps.c, zt::LongInt);
                                   Tail(steps);
                                 },
                                 {{12, 4}, {32, 2}}},
                    ScenarioCase{"enumerations_and_booleans_stay_in_the_block",
                                 [](TSteps& steps) {
                                   RegType(persistence_test::ColourType());
                                   steps.RegField("a", steps.a, zt::LongInt);
                                   steps.RegField("b", steps.b, zt::Single);
                                   steps.RegField("c", steps.c, persistence_test::ColourType());
                                   steps.RegField("e", steps.e, zt::LongBool);
                                   steps.RegField("d", steps.d, zt::Double);
                                 },
                                 // The enumeration's check follows the
                                 // runs; booleans are not checked.
                                 {{12, 4}, {32, 2}, {20, 0, 3}}},
                    ScenarioCase{"a_skipped_field_splits_the_block",
                                 [](TSteps& steps) {
                                   steps.RegField("a", steps.a, zt::LongInt);
                                   steps.RegSkip("b", steps.b, zt::Single);
                                   steps.RegField("c", steps.c, zt::LongInt);
                                   Tail(steps);
                                 },
                                 {{12, 1}, {20, 2}, {32, 2}}}),
    [](const testing::TestParamInfo<ScenarioCase>& param_info) { return param_info.param.label; });

// A string between plain fields: run, handler, run.
class TStringBetween : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TStringBetween, TTrulyPersistent)
 public:
  TStringBetween() = default;
  void RegisterFields() override {
    RegField("f_before", before, zt::LongInt);
    RegField("f_text", text, zt::AnsiString);
    RegField("f_after", after, zt::LongInt);
  }
  int32_t before;
  std::string text;
  int32_t after;
};

class ScenarioTest : public persistence_test::TPersistenceTest {};

TEST_F(ScenarioTest, AStringBetweenPlainFieldsIsThreeSteps) {
  RegClass<TStringBetween>();
  BasketSession().ScenarioTable.clear();
  BuildScenario(TStringBetween::StaticClass(), fio_Save);
  const TScenarioStep* step =
      BasketSession().ScenarioTable.data() + TStringBetween::StaticClass().ScenarioIndex;
  EXPECT_EQ(step[0].Handler, nullptr);
  EXPECT_EQ(step[0].Words, 1);
  EXPECT_EQ(step[1].Handler, TypeRecord(step[1].TypeIndex).Handler);
  EXPECT_EQ(TypeNameOf(step[1].TypeIndex), "STRING");
  EXPECT_EQ(step[2].Handler, nullptr);
  EXPECT_EQ(step[2].Words, 1);
  EXPECT_EQ(step[3].Handler, nullptr);  // the end
  EXPECT_EQ(step[3].Words, 0);
}

}  // namespace
