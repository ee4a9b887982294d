/*
 * Checks that a lesson, meaning a chosen set, a run on view, held runs and view settings, survives
 * being written as JSON and read again. One builder makes a lesson with varied runs; the
 * round-trip tests compare it field by field, and the refusal test damages its text one place at a
 * time. Another test starts from a live DisplayView, turns it into a lesson and makes the runs
 * anew, so the computed rows and doses are compared too. The last one covers paths that cannot be
 * read as a lesson.
 */
#include "display/Lesson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/DataSets.h"
#include "protocols/Compare.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

// Fields not set here keep the defaults of RunRequest, so a caller adds the target, response or
// scale its protocol needs.
RunRequest Request(uint8_t set, uint8_t protocol) {
    RunRequest r;
    r.set = set;
    r.protocol = protocol;
    return r;
}

// The protocol stays at its default, which lets the same request serve as a lesson's chosen set
// and as the base of custom runs.
RunRequest CustomSet() {
    RunRequest r;
    r.set = kCustom;
    r.constants = {2.8, 5.41, 0.0003, 0.1796666, 0.093, 0.1336666, 0, 1e-5, 0.1};
    r.effectOn = true;
    r.dose = 35.5;
    return r;
}

// Every kind of run, and a view that is not the default one.
Lesson EveryKind() {
    Lesson lesson;
    lesson.set = CustomSet();
    RunRequest custom = CustomSet();
    custom.protocol = kCustomProtocol;
    // Doses are per 70 kg: 0.6 * 70 is a bolus of 42 mg and 0.3 * 70 a rate of 21 mg/h. The later
    // entries cover a change that stops the rate and one with no bolus.
    custom.schedule[0] = {true, 0.6 * 70, 0.3 * 70};
    custom.schedule[45] = {true, 0.1 * 70, 0};
    custom.schedule[120] = {true, 0, 1.0 * 70};
    lesson.current = LessonRun{custom, std::nullopt};

    RunRequest constant = Request(kMarathe, kConstantConcentration);
    constant.target = 2.25;
    constant.logscale = true;
    RunRequest block = Request(kAlternateHull, kTargetBlock);
    block.response = 12.5;
    RunRequest customBlock = CustomSet();
    customBlock.protocol = kTargetBlock;
    customBlock.target = 0.8;
    // The labels go in as A, C, B on purpose: held runs are compared by position, so a reader that
    // sorted them by label would fail.
    lesson.held.push_back({'A', "Maintenance at 2.25", {constant, std::nullopt}});
    // This run takes its doses from a second request, the target block on another data set, and
    // has an empty name.
    lesson.held.push_back({'C', "", {Request(kMarathe, kGivenDoses), block}});
    lesson.held.push_back({'B', "Ünïcode name", {customBlock, std::nullopt}});
    // The refusal test searches the written text for the zoom 175, the cursor 37 and other values
    // set in this function, so changing one here means changing it there.
    lesson.view = {false, LessonAxis::Logarithmic, false, true, 175, 37};
    return lesson;
}

// Numbers are compared with EXPECT_EQ, without a tolerance, so the JSON must carry each double
// exactly.
void ExpectSameRequest(const RunRequest& a, const RunRequest& b) {
    EXPECT_EQ(a.set, b.set);
    EXPECT_EQ(a.protocol, b.protocol);
    EXPECT_EQ(a.logscale, b.logscale);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.response, b.response);
    // For the other data sets, differences in constants, effect flag or dose go unreported.
    if (a.set == kCustom) {
        EXPECT_EQ(a.constants, b.constants);
        EXPECT_EQ(a.effectOn, b.effectOn);
        EXPECT_EQ(a.dose, b.dose);
    }
    for (std::size_t m = 0; m < a.schedule.size(); ++m) {
        EXPECT_EQ(a.schedule[m].changed, b.schedule[m].changed) << m;
        EXPECT_EQ(a.schedule[m].bolus, b.schedule[m].bolus) << m;
        EXPECT_EQ(a.schedule[m].rate, b.schedule[m].rate) << m;
    }
}

// An ASSERT that fails here leaves this function but not the calling test. The checks of has_value
// and size must stay ahead of the dereferences and indexing they guard.
void ExpectSameLesson(const Lesson& a, const Lesson& b) {
    ExpectSameRequest(a.set, b.set);
    ASSERT_EQ(a.current.has_value(), b.current.has_value());
    if (a.current) {
        ExpectSameRequest(a.current->request, b.current->request);
    }
    ASSERT_EQ(a.held.size(), b.held.size());
    for (std::size_t i = 0; i < a.held.size(); ++i) {
        EXPECT_EQ(a.held[i].label, b.held[i].label);
        EXPECT_EQ(a.held[i].name, b.held[i].name);
        ExpectSameRequest(a.held[i].run.request, b.held[i].run.request);
        ASSERT_EQ(a.held[i].run.dosesFrom.has_value(), b.held[i].run.dosesFrom.has_value());
        if (a.held[i].run.dosesFrom) {
            ExpectSameRequest(*a.held[i].run.dosesFrom, *b.held[i].run.dosesFrom);
        }
    }
    EXPECT_EQ(a.view, b.view);
}

TEST(LessonTest, EveryKindOfRunAndViewComesBackExactly) {
    const Lesson lesson = EveryKind();
    const std::string json = LessonJson(lesson);
    EXPECT_NE(json.find("\"format\": \"tenavex-lesson\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
    const LessonRead read = ReadLessonJson(json);
    ASSERT_TRUE(read.lesson) << read.error;
    ExpectSameLesson(lesson, *read.lesson);
    // Comparing the texts also catches a difference that the field checks pass over, such as the
    // constants of a set that is not custom.
    EXPECT_EQ(json, LessonJson(*read.lesson));  // and writes the same text again

    Lesson empty;  // no run on view, nothing held, the default view
    const LessonRead none = ReadLessonJson(LessonJson(empty));
    ASSERT_TRUE(none.lesson) << none.error;
    ExpectSameLesson(empty, *none.lesson);
}

class LessonFileTest : public ProgramStateTest {};

TEST_F(LessonFileTest, AFileIsWrittenWholeAndReadBack) {
    const std::string name = (TempDir() / "lesson.tenavex").string();
    SaveLessonFile(name, EveryKind());
    const LessonRead read = ReadLessonFile(name);
    ASSERT_TRUE(read.lesson) << read.error;
    ExpectSameLesson(EveryKind(), *read.lesson);
}

// Each hostile or damaged text is refused with what is wrong.
TEST_F(LessonFileTest, WhatIsNotALessonIsRefusedWithItsReason) {
    const std::string good = LessonJson(EveryKind());
    // Replaces the first match only, which decides the run that is damaged: the target 2.25
    // belongs to held[0]. If the wanted text is missing, the test fails here rather than trying an
    // undamaged lesson unnoticed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Neighbouring cases separate rules that are easily confused. Zoom 180 lies within 100 to 300
    // but is no step of 25, while 400 is a step but out of range. 1e999 is too large for a double.
    // The 100000 nested brackets would exhaust the stack of a parser that recursed without a
    // limit, and the blanks one byte over the maximum must be refused for their size, not as bad
    // JSON.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {good.substr(0, good.size() / 2), "not JSON text"},
        {"", "not JSON text"},
        {"[1, 2]", "it is not a Tenavex lesson"},
        {"{\"format\": \"other\"}", "it is not a Tenavex lesson"},
        {replaced("\"version\": 1", "\"version\": 2"), "version 2, newer than this program"},
        {replaced("\"version\": 1", "\"version\": \"1\""), "lesson.version: must be a number"},
        {replaced("\"zoom\": 175", "\"zoom\": 180"), "lesson.view.zoom: must be a step of 25"},
        {replaced("\"zoom\": 175", "\"zoom\": 400"), "lesson.view.zoom: must be from 100 to 300"},
        {replaced("\"target\": 2.25", "\"target\": 1e999"), "not JSON text"},
        {replaced("\"target\": 2.25", "\"target\": \"2\""), "target: must be a number"},
        {replaced("\"target\": 2.25", "\"target\": NaN"), "not JSON text"},
        {replaced("\"target\": 2.25", "\"target\": 6"), "held[0].run.target: must be from 1 to 5"},
        {replaced("\"response\": 12.5", "\"response\": 95"), "response: must be from 1 to 90"},
        {replaced("\"label\": \"C\"", "\"label\": \"A\""), "held[1].label: must be A, B or C"},
        {replaced("\"strip\": false", "\"strip\": 0"), "view.strip: must be true or false"},
        {replaced("\"protocol\": \"custom\"", "\"protocol\": \"bogus\""), "'bogus' is no protocol"},
        {replaced("\"cursor\": 37", "\"cursor\": 37, \"extra\": 1"),
         "lesson.view.extra: is not a member of a lesson"},
        {replaced("\"v1\": 2.8", "\"v1\": null"), "set.v1: must be a number"},
        {replaced("\"dosesFrom\": {", "\"dosesFrom\": {\"dosesFrom\": 1, "),
         "dosesFrom.dosesFrom: is not a member"},
        {std::string(100000, '[') + std::string(100000, ']'), "not JSON text"},
        {std::string(kLessonMaxBytes + 1, ' '), "larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        const LessonRead read = ReadLessonJson(c.text);
        EXPECT_FALSE(read.lesson) << c.says;
        // The expected words need only occur within the message, so it may say more around them.
        EXPECT_NE(read.error.find(c.says), std::string::npos)
            << "said: " << read.error << "\nexpected: " << c.says;
    }
}

// A view of every kind of run, saved and made again: the same runs, labels, names, hold order
// and view; a Custom set's constants travel with the lesson, no INI file needed.
TEST_F(LessonFileTest, AViewMadeAgainFromItsLessonHasTheSameRuns) {
    // Dereferences the result unchecked, so each request passed in must be one that can be made.
    const auto made = [](const RunRequest& r) { return *MakeRequestedRun(r); };
    RunRequest custom = CustomSet();
    custom.protocol = kTwoDoses;
    RunRequest block = Request(kDefaultHull, kTargetBlock);
    block.response = 10;
    RunRequest constant = Request(kMarathe, kConstantConcentration);
    constant.target = 2;
    constant.logscale = true;
    DisplayView view;
    view.SetCurrent(made(custom), {});
    view.Hold(made(block));
    view.Hold(*GiveDosesTo(made(block), kMarathe));
    view.Hold(made(constant));
    // Three holds have filled A, B and C, so Held()[1] is B, the block's doses given to kMarathe.
    // The fourth hold reuses label A and becomes the newest, which leaves the order B, C, A.
    view.Hold(*GiveDosesTo(view.Held()[1].run, kAlternateHull));  // replaces A, held longest
    ASSERT_EQ(std::string(view.NameHeldRun("B", "Mismatch").value_or("")), "");
    view.SetAxisChoice(AxisChoice::Fitted);
    view.SetStrip(false);
    view.PlaceCursor(42);

    const Lesson lesson = LessonOfView(CustomSet(), view, false, 150);
    // The runs are made from the text read back, not from the lesson in memory, so equal rows
    // below show that nothing they depend on was lost in writing.
    const LessonRead read = ReadLessonJson(LessonJson(lesson));
    ASSERT_TRUE(read.lesson) << read.error;
    const LessonRuns runs = MakeLessonRuns(*read.lesson);
    ASSERT_TRUE(runs.error.empty()) << runs.error;
    ASSERT_TRUE(runs.current);
    EXPECT_EQ(view.Current()->rows, runs.current->rows);
    EXPECT_EQ(view.Current()->dosing, runs.current->dosing);
    ASSERT_EQ(3u, runs.held.size());
    const std::vector<char> order = view.HoldOrder();
    EXPECT_EQ((std::vector<char>{'B', 'C', 'A'}), order);
    // The made runs must come in hold order, not label order: index 0 is B here.
    for (std::size_t i = 0; i < 3; ++i) {
        const HeldRun& before = *view.HeldRunOf(std::string(1, order[i]));
        EXPECT_EQ(before.label, runs.held[i].label);
        EXPECT_EQ(before.name, runs.held[i].name);
        EXPECT_EQ(before.run.tag, runs.held[i].run.tag);
        EXPECT_EQ(before.run.protocol, runs.held[i].run.protocol);
        EXPECT_EQ(before.run.rows, runs.held[i].run.rows) << before.label;
        EXPECT_EQ(before.run.dosing, runs.held[i].run.dosing) << before.label;
    }
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas
    // into extra macro arguments.
    EXPECT_EQ((LessonView{false, LessonAxis::Fitted, false, false, 150, 42}), read.lesson->view);
}

TEST_F(LessonFileTest, ABigOrStrangeFileIsRefusedUnread) {
    const std::string big = (TempDir() / "big.tenavex").string();
    // Grows the empty file to 10 << 20 bytes, 10485760 or ten times the limit, without writing its
    // content. WriteFile must put it in TempDir(), where the next check looks for it.
    std::filesystem::resize_file(WriteFile("big.tenavex", ""), 10 << 20);
    EXPECT_EQ("it is larger than 1 MiB", ReadLessonFile(big).error);
    EXPECT_EQ("it is not a file", ReadLessonFile(TempDir().string()).error);
    EXPECT_EQ("there is no such file", ReadLessonFile((TempDir() / "none").string()).error);
}

}  // namespace
