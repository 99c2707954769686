#include "platform/linux/TesseractRecognizer.hpp"

#include "platform/linux/GlibScheduler.hpp"

#include <chrono>
#include <glib.h>
#include <gtest/gtest.h>
#include <thread>

namespace penwright::linux_platform {
namespace {

using Lines = std::optional<std::vector<std::string>>;

// The recogniser's threading contract, on images without text (no display or font needed):
// answers arrive on the main loop, never inside the call, and never after destruction.
class TesseractRecognizerTest : public ::testing::Test {
protected:
    GlibScheduler scheduler;
};

// The recogniser with the text module this build made.
TesseractRecognizer recognizerOf(GlibScheduler& loop) {
    return TesseractRecognizer(loop, TesseractRecognizer::defaultIdleSeconds,
                               {PENWRIGHT_TEXT_MODULE});
}

Image blank(int width, int height) {
    return Image{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 255)};
}

TEST_F(TesseractRecognizerTest, AnswersOnTheMainLoopInRequestOrder) {
    TesseractRecognizer recognizer = recognizerOf(scheduler);
    const auto mainThread = std::this_thread::get_id();
    struct Answer {
        int request;
        Lines lines;
        std::thread::id thread;
    };
    std::vector<Answer> answers;
    const struct {
        Image image;
        bool readable;
    } requests[] = {
        {blank(600, 86), true},
        {Image{4, 4, {}}, false}, // fewer pixels than its size says
        {Image{}, false},
        {blank(1, 1), true},
    };
    int index = 0;
    for (const auto& request : requests) {
        recognizer.recognizeText(request.image, [&answers, index](Lines lines) {
            answers.push_back(Answer{index, std::move(lines), std::this_thread::get_id()});
        });
        ++index;
    }
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    ASSERT_TRUE(scheduler.runUntil([&] { return answers.size() == 4; }, 30));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Answer& answer = answers[static_cast<std::size_t>(i)];
        EXPECT_EQ(answer.request, i);
        EXPECT_EQ(answer.thread, mainThread);
        // A blank image is read, and holds no text; a malformed one is a failure.
        EXPECT_EQ(answer.lines.has_value(), requests[i].readable);
        if (answer.lines) {
            EXPECT_TRUE(answer.lines->empty());
        }
    }
}

TEST_F(TesseractRecognizerTest, DestroyingTheRecognizerDropsEveryPendingAnswer) {
    int answered = 0;
    {
        TesseractRecognizer recognizer = recognizerOf(scheduler);
        for (int i = 0; i < 3; ++i) {
            recognizer.recognizeText(blank(300, 40), [&answered](Lines) { ++answered; });
        }
        // Without running the loop: the worker loads the model and posts its answers, which
        // then wait on the loop when the recogniser goes. Waited for, not slept: on a busy
        // machine loading the model takes a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (g_main_context_pending(scheduler.context()) == FALSE &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(g_main_context_pending(scheduler.context())) << "no answer was ever posted";
    }
    scheduler.runUntil([] { return false; }, 0.3);
    EXPECT_EQ(answered, 0);
}

TEST_F(TesseractRecognizerTest, KeepsAnsweringAfterTheFirstRequest) {
    TesseractRecognizer recognizer = recognizerOf(scheduler);
    int answered = 0;
    for (int round = 0; round < 3; ++round) {
        recognizer.recognizeText(blank(200, 30), [&answered](Lines lines) {
            EXPECT_TRUE(lines.has_value());
            ++answered;
        });
        ASSERT_TRUE(scheduler.runUntil([&] { return answered == round + 1; }, 30));
    }
}

// A missing or foreign module reads nothing, and still answers every request on the main loop.
TEST_F(TesseractRecognizerTest, WithoutItsModuleEveryRequestAnswersNothing) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"/nonexistent/penwright-ocr.so"},
        {"penwright-ocr.so"},
        {"/lib/x86_64-linux-gnu/libz.so.1"},
    };
    for (const auto& paths : cases) {
        TesseractRecognizer recognizer(scheduler, TesseractRecognizer::defaultIdleSeconds, paths);
        std::vector<Lines> answers;
        for (int i = 0; i < 2; ++i) {
            recognizer.recognizeText(blank(200, 30),
                                     [&answers](Lines lines) { answers.push_back(lines); });
        }
        ASSERT_TRUE(scheduler.runUntil([&] { return answers.size() == 2; }, 30));
        EXPECT_FALSE(answers[0].has_value());
        EXPECT_FALSE(answers[1].has_value());
    }
}

} // namespace
} // namespace penwright::linux_platform
