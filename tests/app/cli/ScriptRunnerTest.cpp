/*
 * Follows timed input scripts from text to effect: lines are parsed into commands, the commands
 * are played against the engine's input and a small canvas, and the command-line options that
 * start a scripted drive are checked last. ParseScript and LoadScript give either a whole script
 * or a list of errors. A ScriptRunner takes the script over by move and acts on it while the
 * fixture steps frames, so it must stay alive until its last command is due. Input is static
 * state, so the fixtures reset it before and after each test to keep a held key or touch from
 * leaking into the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/cli/CommandLine.h"
#include "app/cli/RouteLaunch.h"
#include "app/cli/ScriptRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace app;
using engine::KeyCode;
using testing_support::EngineTest;

namespace {

// Parses a text that should hold exactly one command. On any other result it returns a default
// command, so the caller's own expectations fail instead of an index running past the end.
ScriptCommand ParseOne(const std::string& line) {
  std::vector<std::string> errors;
  auto s = ParseScript(line, "t.txt", &errors);
  EXPECT_TRUE(s) << line << ": " << (errors.empty() ? "" : errors[0]);
  if (!s || s->commands.size() != 1) return {};
  return s->commands[0];
}

}  // namespace

TEST(ScriptParse, ReadsEachCommand) {
  auto press = ParseOne("2.5 press Canvas/Controls/Pantograph Button");
  EXPECT_EQ(press.action, ScriptAction::Press);
  EXPECT_DOUBLE_EQ(press.time, 2.5);
  EXPECT_EQ(press.path, "Canvas/Controls/Pantograph Button");  // paths may hold spaces

  // Extra blanks before, between and after the fields are dropped. The value is the last field and
  // the path is what lies between, which is how a path with spaces can still be told from its
  // value.
  auto slider = ParseOne("  4   slider Canvas/Controls/Throttle  -12.5 ");
  EXPECT_EQ(slider.action, ScriptAction::Slider);
  EXPECT_EQ(slider.path, "Canvas/Controls/Throttle");
  EXPECT_FLOAT_EQ(slider.value, -12.5f);

  // The command, the key name and the direction are each accepted in either case.
  auto key = ParseOne("10 KEY w DOWN");
  EXPECT_EQ(key.action, ScriptAction::Key);
  EXPECT_EQ(key.key, KeyCode::W);
  EXPECT_TRUE(key.down);

  auto pointer = ParseOne("12 pointer 960 540.5 move");
  EXPECT_EQ(pointer.action, ScriptAction::Pointer);
  EXPECT_EQ(pointer.motion, PointerMotion::Move);
  EXPECT_FLOAT_EQ(pointer.point.x, 960);
  EXPECT_FLOAT_EQ(pointer.point.y, 540.5f);

  EXPECT_EQ(ParseOne("300 quit").action, ScriptAction::Quit);
}

// Names match in either case, and a digit may be given as "7" or as "Alpha0". Whatever is not a
// known name gives None: F0 and F13 lie just outside F1 to F12, and "ab" is not cut down to its
// first letter.
TEST(ScriptParse, KeyNames) {
  struct Case {
    const char* name;
    KeyCode key;
  } cases[] = {
      {"a", KeyCode::A},         {"Z", KeyCode::Z},           {"7", KeyCode::Alpha7},  {"Alpha0", KeyCode::Alpha0},
      {"F1", KeyCode::F1},       {"f12", KeyCode::F12},       {"Space", KeyCode::Space}, {"enter", KeyCode::Return},
      {"Esc", KeyCode::Escape},  {"up", KeyCode::UpArrow},    {"LeftShift", KeyCode::LeftShift},
      {"F13", KeyCode::None},    {"F0", KeyCode::None},       {"ab", KeyCode::None},   {"", KeyCode::None},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseKeyName(c.name), c.key) << c.name;
}

// One bad line refuses the whole script, even with a good line before it. In "1 slider 60" the
// single field cannot serve as both path and value, so the message asks for both.
TEST(ScriptParse, BadLinesAreAllReportedWithTheirLineAndNothingRuns) {
  struct Case {
    const char* line;
    const char* fragment;
  } cases[] = {
      {"x press A", "'x' is not a time"},
      {"-1 press A", "'-1' is not a time"},
      {"1 prss A", "unknown command 'prss'"},
      {"1", "needs a command"},
      {"1 press", "press needs an object path"},
      {"1 slider Canvas/T", "slider needs an object path and a value"},
      {"1 slider 60", "slider needs an object path and a value"},
      {"1 key W", "needs down or up"},
      {"1 key W sideways", "needs down or up"},
      {"1 key Hyper down", "unknown key 'Hyper'"},
      {"1 pointer 10 down", "pointer needs X Y"},
      {"1 pointer 10 20 hover", "pointer needs X Y"},
      {"1 quit now", "quit takes nothing"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    // The bad line sits on line 3, behind a comment and a good line.
    auto s = ParseScript(std::string("# drive\n0 key W down\n") + c.line + "\n", "drive.txt", &errors);
    EXPECT_FALSE(s) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    // rfind with position 0 can match only at the start, so this tests for a prefix. The number is
    // 3 because comment lines are counted too, which keeps it equal to what an editor shows.
    EXPECT_EQ(errors[0].rfind("drive.txt:3: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
  }

  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript("1 jump\n2 press A\n3 key\n", "s", &errors));
  EXPECT_EQ(errors.size(), 2u);
}

TEST(ScriptParse, LinesRunInTimeOrderKeepingFileOrderForEqualTimes) {
  auto s = ParseScript("5 key B down\r\n1 key A down\n5 key C down\n\n   # late\n0 quit", "s", nullptr);
  ASSERT_TRUE(s);
  std::vector<int> lines;
  for (const auto& c : s->commands) lines.push_back(c.line);
  EXPECT_EQ(lines, (std::vector<int>{6, 2, 1, 3}));
}

TEST(ScriptParse, UnreadableFileIsOneErrorNamingIt) {
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadScript("/nonexistent/drive.txt", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/drive.txt"), std::string::npos);
}

// The cap is inclusive: a file of exactly kMaxScriptBytes loads, and one more byte is refused.
TEST(ScriptParse, FilesOverTheSizeCapAreRefusedWithoutReadingThemWhole) {
  testing_support::TempDir dir;
  auto write = [&](const char* name, size_t bytes) {
    auto path = dir.path() / name;
    // A file of newlines is valid at any size and holds no commands, so only the size can decide
    // whether it loads.
    std::ofstream(path, std::ios::binary) << std::string(bytes, '\n');
    return path;
  };
  std::vector<std::string> errors;
  auto atCap = LoadScript(write("at-cap.txt", kMaxScriptBytes), &errors);
  ASSERT_TRUE(atCap) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(atCap->commands.empty());

  struct Case { const char* name; std::filesystem::path file; };
  const Case cases[] = {
      {"one byte over", write("over.txt", kMaxScriptBytes + 1)},
      {"an endless stream", "/dev/zero"},
  };
  for (const Case& c : cases) {
    // The list is reused between rows, so it is emptied to let the count of 1 below stand for this
    // row alone.
    errors.clear();
    EXPECT_FALSE(LoadScript(c.file, &errors)) << c.name;
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0].rfind(c.file.string() + ": the script is larger than 16 MiB", 0), 0u) << errors[0];
  }
}

// Keys and touches are cleared on both sides of a test, so it starts clean and leaves nothing held
// even when it fails halfway.
class ScriptRun : public EngineTest {
 protected:
  ScriptRun() { engine::Input::ResetAll(); }
  ~ScriptRun() override { engine::Input::ResetAll(); }
};

// The checks fall on either side of each command: 0.48 s is before the press at 0.5, 0.52 s is
// after it, and 1.02 s is after the release at 1.0. Quit at 1.5 must not have been requested by
// then, and gets up to another second to arrive.
TEST_F(ScriptRun, KeysAreHeldFromTheirTimeAndQuitEndsTheRun) {
  auto s = ParseScript("0.5 key W down\n1.0 key W up\n1.5 quit\n", "s", nullptr);
  ASSERT_TRUE(s);
  ScriptRunner runner(std::move(*s));
  RunFor(0.48);
  EXPECT_FALSE(engine::Input::GetKey(KeyCode::W));
  RunFor(0.04);
  EXPECT_TRUE(engine::Input::GetKey(KeyCode::W));
  RunFor(0.5);
  EXPECT_FALSE(engine::Input::GetKey(KeyCode::W));
  EXPECT_FALSE(eng().quitRequested());
  EXPECT_TRUE(RunUntil([&] { return eng().quitRequested(); }, 1.0));
  EXPECT_TRUE(runner.quitReached());
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(runner.failures().empty());
}

// Pointer lines become a touch and leave the mouse buttons alone, so one line is not seen as two
// presses. The touch goes through Began, Moved and Ended at 0, 0.1 and 0.2 s, and is still
// readable in the frame where it ends.
TEST_F(ScriptRun, PointerFeedsOneTouch) {
  auto s = ParseScript("0 pointer 100 200 down\n0.1 pointer 110 200 move\n0.2 pointer 110 200 up\n", "s", nullptr);
  ASSERT_TRUE(s);
  ScriptRunner runner(std::move(*s));
  Step();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));  // one line, one pointer
  RunFor(0.1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).position.x, 110);
  RunFor(0.1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
}

// A failed command does not stop at the failure list: it is also logged as a warning. The text
// begins with file and line, then repeats the command as written, so the reader can find it
// without opening the script.
TEST_F(ScriptRun, PressOnAMissingObjectIsReportedWithItsLine) {
  auto s = ParseScript("# start\n0 press Canvas/Nowhere\n", "drive.txt", nullptr);
  ASSERT_TRUE(s);
  ScriptRunner runner(std::move(*s));
  Step();
  ASSERT_EQ(runner.failures().size(), 1u);
  EXPECT_EQ(runner.failures()[0].rfind("drive.txt:2: 0 press Canvas/Nowhere: ", 0), 0u) << runner.failures()[0];
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "drive.txt:2"));
}

// A canvas with a button, a slider and a panel that can be raised over both.
class ScriptUi : public ScriptRun {
 protected:
  ScriptUi() {
    // Offsets are from the centre of this 1920x1080 screen, at 960, 540. Go therefore covers x
    // 860..1060 and y 690..790, and Throttle covers x 660..1260 and y 310..370.
    engine::Screen::SetResolution(1920, 1080);
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* b = Place("Go", canvas, {0, 200}, {200, 100});
    b->AddComponent<engine::Image>();
    button = b->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    auto* sl = Place("Throttle", canvas, {0, -200}, {600, 60});
    sl->AddComponent<engine::Image>();
    slider = sl->AddComponent<engine::Slider>();
    // The throttle runs from 0 to 150, which the clamping test and its "0..150" message depend on.
    slider->SetMaxValue(150);
    slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    // Cover is created last and spans the whole canvas, so once active it lies over both controls.
    // Its Image is what gives it a surface to be hit, and it starts inactive so that they can be
    // reached.
    cover = Place("Cover", canvas, {0, 0}, {1920, 1080});
    cover->AddComponent<engine::Image>();
    cover->SetActive(false);
  }
  // The cast is valid because CreateWith gave the object a RectTransform as its transform. The
  // parent must not be null.
  engine::GameObject* Place(const char* name, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
  }
  // Plays the commands due in a single frame and returns their failures by value, since the runner
  // ends with this call. Lines with later times would never run here, so tests that need time
  // build their own runner.
  std::vector<std::string> Run(const std::string& text) {
    auto s = ParseScript(text, "ui.txt", nullptr);
    EXPECT_TRUE(s);
    ScriptRunner runner(std::move(*s));
    Step();
    return runner.failures();
  }

 public:
  // These are public because the case tables below reach them through a ScriptUi reference from
  // inside a derived test class, where protected access would not compile.
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;
  engine::GameObject* cover = nullptr;
  int clicks = 0;
  std::vector<float> values;
};

TEST_F(ScriptUi, PressClicksAReachableButton) {
  EXPECT_TRUE(Run("0 press Canvas/Go\n").empty());
  EXPECT_EQ(clicks, 1);
}

// A press that a player could not make must not click and must give its reason. The rows share one
// fixture, so each change has to be undone at the end of the loop or it would hide the reason of
// the next row.
TEST_F(ScriptUi, PressThatCannotLandIsReportedWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(ScriptUi&)> arrange;
    const char* reason;
  } cases[] = {
      {"not interactable", [](ScriptUi& t) { t.button->interactable = false; }, "not interactable"},
      {"group not interactable",
       [](ScriptUi& t) { t.button->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false; },
       "not interactable"},
      {"covered", [](ScriptUi& t) { t.cover->SetActive(true); }, "covered"},
      {"hidden", [](ScriptUi& t) { t.button->gameObject()->SetActive(false); }, "Canvas/Go"},
  };
  for (const auto& c : cases) {
    c.arrange(*this);
    auto failures = Run("0 press Canvas/Go\n");
    ASSERT_EQ(failures.size(), 1u) << c.name;
    EXPECT_NE(failures[0].find(c.reason), std::string::npos) << c.name << ": " << failures[0];
    EXPECT_EQ(clicks, 0) << c.name;
    // Put the fixture back for the next row.
    button->interactable = true;
    // The group added by the second row stays on the button for the later rows, so it is switched
    // back on instead of removed.
    if (auto* g = button->gameObject()->GetComponent<engine::CanvasGroup>()) g->interactable = true;
    button->gameObject()->SetActive(true);
    cover->SetActive(false);
  }
}

// The last change event must carry the final value too. Earlier entries are left unchecked, since
// a drag may pass through other values on the way.
TEST_F(ScriptUi, SliderIsDraggedToTheExactValue) {
  EXPECT_TRUE(Run("0 slider Canvas/Throttle 60\n").empty());
  EXPECT_FLOAT_EQ(slider->value(), 60.0f);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 60.0f);
}

TEST_F(ScriptUi, SliderThatCannotBeReachedStaysPut) {
  cover->SetActive(true);
  auto covered = Run("0 slider Canvas/Throttle 60\n");
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_NE(covered[0].find("covered"), std::string::npos) << covered[0];
  // The cover is taken away first, so that the next refusal can come only from the slider itself.
  cover->SetActive(false);
  slider->interactable = false;
  auto disabled = Run("0 slider Canvas/Throttle 60\n");
  ASSERT_EQ(disabled.size(), 1u);
  EXPECT_NE(disabled[0].find("not interactable"), std::string::npos) << disabled[0];
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_TRUE(values.empty());
  // Canvas/Go exists and is active but carries a Button, so the message speaks of a missing slider
  // and not of a missing object.
  auto missing = Run("0 slider Canvas/Go 1\n");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("no active slider at Canvas/Go"), std::string::npos);
}

// Unlike the refusals above, this command still acts: asked for 200 on a 0 to 150 slider, it drags
// to 150 and reports the difference.
TEST_F(ScriptUi, SliderValueOutOfRangeIsClampedAndReported) {
  auto failures = Run("0 slider Canvas/Throttle 200\n");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("outside 0..150"), std::string::npos) << failures[0];
  EXPECT_FLOAT_EQ(slider->value(), 150.0f);
}

// A list in a scroll view 400 px high: a card its content has carried below the view is not
// drawn, though it is on screen and nothing covers it, so a player could not press it. After
// the script drags the list up, the same card is in view and takes the press.
TEST_F(ScriptUi, ControlsScrolledOutOfTheirViewTakeNoPressUntilScrolledBack) {
  // The fixture makes no EventSystem object, so this test adds one for its scroll view.
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* view = Place("View", engine::GameObject::Find("Canvas"), {0, 0}, {800, 400});
  // The image is fully transparent but gives the view a graphic where the drag below begins.
  view->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  auto* content = Place("Content", view, {0, 0}, {0, 1200});
  auto* contentRect = static_cast<engine::RectTransform*>(content->transform());
  // The content hangs from the top edge of the view and takes its width. With 1200 px of height it
  // spans y -460..740, so its centre is at y 140. The position is set again afterwards because it
  // is measured from the anchors and pivot just changed.
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetAnchoredPosition({0, 0});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = contentRect;
  scroll->horizontal = false;
  // The view spans y 340..740 on screen; the card's centre starts at y 240.
  auto* card = Place("Far", content, {0, 100}, {300, 100});
  card->AddComponent<engine::Image>();
  int cardClicks = 0;
  card->AddComponent<engine::Button>()->onClick.AddListener([&] { ++cardClicks; });
  // Volume sits at the content's centre, y 140, so it too starts below the view's lower edge at
  // 340.
  auto* knob = Place("Volume", content, {0, 0}, {300, 40});
  knob->AddComponent<engine::Image>();
  auto* volume = knob->AddComponent<engine::Slider>();

  // Both commands are due in the same frame, and each gets its own failure: the first does not
  // hold back the second.
  auto failures = Run("0 press Canvas/View/Content/Far\n0 slider Canvas/View/Content/Volume 0.5\n");
  ASSERT_EQ(failures.size(), 2u);
  for (const auto& f : failures)
    EXPECT_NE(f.find("is off screen: scrolled out of the view of \"Canvas/View\""), std::string::npos) << f;
  EXPECT_EQ(cardClicks, 0);
  EXPECT_FLOAT_EQ(volume->value(), 0.0f);

  // The drag rises from y 500 to 900, carrying the list up by about 400 px. Far goes from 240 to
  // about 640 and Volume from 140 to about 540, both inside 340..740. The press and the slider
  // line wait until 0.3 s, after the pointer is up at 0.2.
  auto s = ParseScript(
      "0   pointer 960 500 down\n"
      "0.1 pointer 960 900 move\n"
      "0.2 pointer 960 900 up\n"
      "0.3 press Canvas/View/Content/Far\n"
      "0.3 slider Canvas/View/Content/Volume 0.5\n",
      "scroll.txt", nullptr);
  ASSERT_TRUE(s);
  ScriptRunner runner(std::move(*s));
  RunFor(0.4);
  // Each failure is reported by its own text, which says more than a failed check for an empty
  // list.
  for (const auto& f : runner.failures()) ADD_FAILURE() << f;
  EXPECT_EQ(cardClicks, 1);
  EXPECT_FLOAT_EQ(volume->value(), 0.5f);
}

// Damaged scripts, made by seeded random edits of a good one, are refused with an error per bad
// line ("FILE:LINE: ...") or run to their end; none may crash or hang the reader or the runner.
TEST_F(ScriptUi, DamagedScriptsAreRefusedClearlyOrRun) {
  // The undamaged script uses each kind of command and ends at 0.6 s, so the 40 steps below, 0.8 s
  // at 0.02 s each, carry it to its end.
  const std::string good =
      "# a drive\n"
      "0.02 press Canvas/Go\n"
      "0.1  slider Canvas/Throttle 60\n"
      "0.2  key W down\n"
      "0.3  pointer 960 340 down\n"
      "0.32 pointer 1000 340 move\n"
      "0.34 pointer 1000 340 up\n"
      "0.4  key W up\n"
      "0.5  slider Canvas/Throttle 0\n"
      "0.6  quit\n";
  // These are pieces likely to trouble a parser: numbers too large or not finite, stray line ends,
  // keywords in odd places and bytes that are not text. The NUL is built by length because a plain
  // literal would end before it.
  const std::vector<std::string> tokens = {"1e999", "-0",    "nan",     "inf", "+",  "quit", "slider", "key",
                                           "press", "99999999999999999999", "\n", "\r", " ",  "#",    "Canvas//",
                                           "down",  "up",    "move",    "F13", "0x10", std::string(1, '\0'), "\xff\xfe"};
  // The fixed seed repeats the same edits on each run with the same standard library, so a failing
  // round can be reproduced.
  std::mt19937 rng(20240611u);
  // Gives an index from 0 to n - 1. An empty range gives 0, as n - 1 would wrap round to the
  // largest size_t.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  testing_support::TempDir dir;
  const auto file = dir.path() / "damaged.txt";
  int refused = 0, ran = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    for (int edits = 1 + static_cast<int>(pick(4)); edits > 0; --edits) {
      // The position may equal the length, which erase and insert accept as the end of the text.
      // Only overwriting a character needs the bounds check in case 0.
      size_t at = pick(text.size() + 1);
      switch (pick(4)) {
        case 0:
          if (at < text.size()) text[at] = static_cast<char>(pick(256));
          break;
        case 1: text.erase(at, pick(12)); break;
        case 2: text.insert(at, text.substr(pick(text.size()), pick(30))); break;
        default: text.insert(at, tokens[pick(tokens.size())]); break;
      }
    }
    // Binary mode keeps the damaged line ends as they are, and the temporary stream closes before
    // LoadScript opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::vector<std::string> errors;
    auto script = LoadScript(file, &errors);
    if (!script) {
      ++refused;
      ASSERT_FALSE(errors.empty()) << "refused without a reason: " << text;
      for (const auto& e : errors) EXPECT_EQ(e.rfind(file.string() + ":", 0), 0u) << e;
      continue;
    }
    ++ran;
    EXPECT_TRUE(errors.empty());
    {
      // The block ends the runner before the input is reset, so it cannot act on the cleared
      // state.
      ScriptRunner runner(std::move(*script));
      Step(40);
    }
    // Damage may remove the line that lets a key or the pointer go. Both are released here so that
    // a press cannot carry over into the next round.
    engine::Input::ResetAll();
    engine::EventSystem::PointerUp(0);
  }
  // The edits are strong enough to break most scripts and mild enough to leave some running.
  EXPECT_GT(refused, 0);
  // Without these two checks the loop could pass while taking only one of its branches.
  EXPECT_GT(ran, 0);
}

// Fields may be names in any case with blanks around them, or numbers: 2,1,0,0 gives Wdg, ICF, no
// end-of-train coach and a count of 0.
TEST(TrainOption, ParsesNamesAndNumbers) {
  using kestovarstudio::Trains::Coach::CoachType;
  using kestovarstudio::Trains::Coach::EOGType;
  auto c = ParseTrainOption("wap7, LHB ,lhb_eog,8", nullptr);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->locomotive, LocomotiveType::Wap7);
  EXPECT_EQ(c->coach, CoachType::LHB);
  EXPECT_EQ(c->eog, EOGType::LHB_EOG);
  EXPECT_EQ(c->count, 8);
  auto n = ParseTrainOption("2,1,0,0", nullptr);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->locomotive, LocomotiveType::Wdg);
  EXPECT_EQ(n->coach, CoachType::ICF);
  EXPECT_EQ(n->eog, EOGType::NONE);
}

// Exactly four fields are needed. A number is no way round the name check, as 7 matches no
// locomotive, and the coach count is bounded at both ends: -1 and 31 are refused.
TEST(TrainOption, RefusesBadValuesSayingWhy) {
  struct Case {
    const char* value;
    const char* fragment;
  } cases[] = {
      {"Wap7,LHB,LHB_EOG", "expected LOCO,COACH,EOG,COUNT"},
      {"Wap7,LHB,LHB_EOG,8,1", "expected LOCO,COACH,EOG,COUNT"},
      {"Wap9,LHB,LHB_EOG,8", "unknown locomotive 'Wap9'"},
      {"7,LHB,LHB_EOG,8", "unknown locomotive '7'"},
      {"Wap7,LHBX,LHB_EOG,8", "unknown coach type"},
      {"Wap7,LHB,SLR,8", "unknown end-of-train type"},
      {"Wap7,LHB,LHB_EOG,-1", "coach count"},
      {"Wap7,LHB,LHB_EOG,eight", "coach count"},
      {"Wap7,LHB,LHB_EOG,31", "coach count"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTrainOption(c.value, &error)) << c.value;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.value << " -> " << error;
  }
}

// The train stays as text in the parsed options but is checked at this stage, so a bad value is
// refused here with its own text in the message.
TEST(DriveOptions, RouteTrainAndScript) {
  std::string error;
  auto cl = ParseCommandLine({"--headless", "--route", "Ayodhya", "--train", "Wap7,LHB,LHB_EOG,8", "--script", "d.txt"},
                             &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->route, "Ayodhya");
  EXPECT_EQ(cl->train, "Wap7,LHB,LHB_EOG,8");
  EXPECT_EQ(cl->scriptFile, "d.txt");

  EXPECT_FALSE(ParseCommandLine({"--train", "Wap7,LHB,LHB_EOG,8"}, &error));
  EXPECT_NE(error.find("--train needs --route"), std::string::npos);
  EXPECT_FALSE(ParseCommandLine({"--route", "Ayodhya", "--train", "Wap7"}, &error));
  EXPECT_NE(error.find("--train Wap7: expected"), std::string::npos) << error;
  EXPECT_FALSE(ParseCommandLine({"--script"}, &error));
}

// Both runs must end with code 2 and a message on stderr.
TEST(RunTrainsim, RefusesABadScriptOrAnUnknownRouteBeforeDriving) {
  testing_support::TempDir dir;
  auto script = dir.path() / "bad.txt";
  {
    std::ofstream(script) << "1 press Canvas/Controls/Flasher\n2 slider Canvas/Controls/Throttle\n";
  }
  testing::internal::CaptureStderr();
  int code = RunTrainsim({"--headless", "--data-dir", dir.path().string(), "--script", script.string()});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("bad.txt:2: slider needs"), std::string::npos) << err;

  testing::internal::CaptureStderr();
  // This run is given the assets folder, since the route name is looked up among the scenes.
  code = RunTrainsim({"--headless", "--data-dir", dir.path().string(), "--assets", testing_support::SourceAssetsDir().string(),
                      "--route", "Nowhere"});
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("no route scene named 'Nowhere'"), std::string::npos) << err;
}
