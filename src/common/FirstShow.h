#pragma once
// A screen's opening (its data loaded, its devices started) that runs on the first show only; a later show, after
// a hide or a minimise, runs nothing. The screen calls shown() from its showEvent, after the base class's.
#include <functional>
#include <utility>

class QWidget;

class FirstShow {
public:
    // When the screen counts as shown: before its opening starts (the usual), or only once the opening is done (a
    // screen whose opening must not set off its own "already shown" handlers).
    enum Mark { MarkBefore, MarkAfter };

    explicit FirstShow(std::function<void()> opening, Mark mark = MarkBefore)
        : m_opening(std::move(opening)), m_mark(mark)
    {
    }

    // Runs the opening on the first call; answers whether it ran.
    bool shown()
    {
        if (m_done)
            return false;
        if (m_mark == MarkBefore)
            m_done = true;
        m_opening();
        m_done = true;
        return true;
    }
    // The same, the screen's MDI window (when it has one) maximised before the opening.
    bool shownMaximised(QWidget *screen);
    bool done() const { return m_done; }

private:
    std::function<void()> m_opening;
    Mark m_mark;
    bool m_done = false;
};
