#include "framework/scroll_code_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "platform/scroll_codes.h"
#include "tests/support/qt_application.h"
#include "tests/support/scroll_bar_menu.h"

namespace {

using Message = std::pair<int, int>;  // code, thumb position

// A bar whose window records every message and accepts none: the thumb must stay put.
class ScrollCodeBarTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        m_window.resize(40, 300);
        m_pBar->setGeometry(20, 0, 20, 300);
        m_pBar->setRange(0, 100);
        m_pBar->setSingleStep(1);
        m_pBar->setPageStep(1);
        m_pBar->setValue(40);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Opens the bar's context menu at the height nY and chooses the entry strEntry, as a
    // person does with the right mouse button.
    void ChooseFromMenu(int nY, const QString& strEntry) {
        ChooseFromScrollBarMenu(m_pBar, nY, strEntry);
    }

    void Wheel(int nAngleDelta) {
        const QPointF position(m_pBar->width() / 2, 150);
        QWheelEvent event(position, m_pBar->mapToGlobal(position), QPoint(), QPoint(0, nAngleDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pBar, &event);
    }

    std::vector<Message> TakeMessages() { return std::exchange(m_messages, {}); }

    QWidget m_window;
    std::vector<Message> m_messages;
    CScrollCodeBar* m_pBar = new CScrollCodeBar(
        Qt::Vertical, &m_window,
        [this](int nCode, int nPosition) { m_messages.emplace_back(nCode, nPosition); });
};

TEST_F(ScrollCodeBarTest, EveryEntryOfTheContextMenuIsAMessageAndTheThumbWaits) {
    const struct {
        const char* pszEntry;
        Message expected;
    } cases[] = {
        {"Top", {SB_TOP, 0}},          {"Bottom", {SB_BOTTOM, 0}},
        {"Page up", {SB_PAGEUP, 0}},   {"Page down", {SB_PAGEDOWN, 0}},
        {"Scroll up", {SB_LINEUP, 0}}, {"Scroll down", {SB_LINEDOWN, 0}},
    };
    for (const auto& testCase : cases) {
        ChooseFromMenu(150, testCase.pszEntry);
        EXPECT_EQ(TakeMessages(), std::vector<Message>{testCase.expected}) << testCase.pszEntry;
        EXPECT_EQ(m_pBar->value(), 40) << testCase.pszEntry;
        EXPECT_EQ(m_pBar->sliderPosition(), 40) << testCase.pszEntry;
    }

    // "Scroll here" near the bottom is a thumb released there.
    ChooseFromMenu(280, "Scroll here");
    const std::vector<Message> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, SB_THUMBPOSITION);
    EXPECT_GT(messages[0].second, 90);
    EXPECT_EQ(m_pBar->value(), 40) << "the thumb waits for the window";
    EXPECT_EQ(m_pBar->sliderPosition(), 40);
}

TEST_F(ScrollCodeBarTest, ArrowsGrooveWheelAndThumbAreMessagesToo) {
    QTest::mouseClick(m_pBar, Qt::LeftButton, {}, QPoint(m_pBar->width() / 2, 3));
    QTest::mouseClick(m_pBar, Qt::LeftButton, {}, QPoint(m_pBar->width() / 2, 297));
    QTest::mouseClick(m_pBar, Qt::LeftButton, {}, QPoint(m_pBar->width() / 2, 250));
    EXPECT_EQ(TakeMessages(),
              (std::vector<Message>{{SB_LINEUP, 0}, {SB_LINEDOWN, 0}, {SB_PAGEDOWN, 0}}));

    // A line per notch, away from the user is up; half notches add up.
    Wheel(-240);
    Wheel(120);
    Wheel(-60);
    EXPECT_EQ(TakeMessages(),
              (std::vector<Message>{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEUP, 0}}));
    Wheel(-60);
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{SB_LINEDOWN, 0}}));
    EXPECT_EQ(m_pBar->value(), 40);

    // A dragged thumb follows the pointer and reports each step; its release goes back to
    // what the window shows until the window answers.
    m_pBar->setSliderDown(true);
    m_pBar->setSliderPosition(70);
    EXPECT_EQ(m_pBar->sliderPosition(), 70);
    m_pBar->setSliderDown(false);
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{SB_THUMBTRACK, 70}, {SB_THUMBPOSITION, 70}}));
    EXPECT_EQ(m_pBar->value(), 40);
    EXPECT_EQ(m_pBar->sliderPosition(), 40);
}

TEST_F(ScrollCodeBarTest, PagingKeysAreMessagesOfTheirOwn) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<Message> expected;
    } cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, {{SB_PAGEDOWN, 0}}},
        {Qt::Key_PageUp, Qt::NoModifier, {{SB_PAGEUP, 0}}},
        {Qt::Key_Down, Qt::NoModifier, {{SB_LINEDOWN, 0}}},
        {Qt::Key_Up, Qt::KeypadModifier, {{SB_LINEUP, 0}}},
        // The top and the bottom: the thumb released at either end.
        {Qt::Key_Home, Qt::NoModifier, {{SB_THUMBPOSITION, 0}}},
        {Qt::Key_End, Qt::NoModifier, {{SB_THUMBPOSITION, 100}}},
        // Not the bar's: left to the window.
        {Qt::Key_Down, Qt::ControlModifier, {}},
        {Qt::Key_Left, Qt::NoModifier, {}},
        {Qt::Key_Escape, Qt::NoModifier, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(m_pBar->Key(testCase.key, testCase.modifiers), !testCase.expected.empty())
            << testCase.key;
        EXPECT_EQ(TakeMessages(), testCase.expected) << testCase.key;
        EXPECT_EQ(m_pBar->value(), 40) << "the thumb waits for the window";
    }
}

}  // namespace
