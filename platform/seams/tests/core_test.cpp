// The seams in a program without the desktop: this test links the part without windows only.
#include "platform/seams/messages.h"
#include "platform/seams/programs.h"
#include "platform/seams/testsession.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::seams;

// Covers the last fallback of messageBox: there is no session here, and without the desktop no
// presenter is installed.
TEST(SeamsWithoutDesktop, ABoxGoesToStandardErrorAndTakesItsDefaultButton)
{
    struct Case {
        Buttons buttons;
        DefaultButton def;
        int result;
    } cases[] = {
        {Buttons::OK, DefaultButton::First, vbOK},
        {Buttons::YesNo, DefaultButton::Second, vbNo},
        {Buttons::YesNoCancel, DefaultButton::Third, vbCancel},
        {Buttons::RetryCancel, DefaultButton::Third, vbCancel},  // fewer buttons: the last
    };
    for (const Case& c : cases) {
        // Capturing anew for each case means the comparison sees the line of one box only.
        testing::internal::CaptureStderr();
        EXPECT_EQ(messageBox(nullptr, Icon::Question, QStringLiteral("Title"), QStringLiteral("Go on?"), c.buttons, c.def),
                  c.result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Title: Go on?\n");
    }
    testing::internal::CaptureStderr();
    // The flags add up to 4 + 256 = 260, which decodes to YesNo with its second button as default,
    // so vbNo.
    EXPECT_EQ(msgBox(nullptr, QStringLiteral("Sure?"), vbYesNo + vbDefaultButton2, QStringLiteral("T")), vbNo);
    beep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: Sure?\n\a");
}

// Under a session the same calls leave standard error empty. The queued vbRetry serves the first
// box only; the second takes its default button, vbOK.
TEST(SeamsWithoutDesktop, ASessionAnswersAndRecordsAsWithTheDesktop)
{
    TestSession session;
    session.answerMessage(vbRetry);
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox(nullptr, Icon::Critical, {}, QStringLiteral("Failed"), Buttons::RetryCancel), vbRetry);
    EXPECT_EQ(messageBox(nullptr, Icon::Information, {}, QStringLiteral("Done")), vbOK);
    beep();
    // Returns because the session records the request; without one the test process would end
    // here.
    endProgram(3);
    EXPECT_TRUE(programEnding());
    EXPECT_TRUE(startProgram(QStringLiteral("/bin/true"), {QStringLiteral("a b")}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[0].text, "Failed");
    EXPECT_EQ(session.messages()[1].answer, vbOK);
    EXPECT_EQ(session.beeps(), 1);
    EXPECT_EQ(session.endRequests(), QList<int>{3});
    ASSERT_EQ(session.programs().size(), 1);
    // The argument with a space stays one list entry and is not split in two.
    EXPECT_EQ(session.programs()[0].args, QStringList{QStringLiteral("a b")});
}
