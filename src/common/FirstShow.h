#pragma once
// A screen's opening (its data loaded, its devices started) that runs on the first show only; a later show, after
// a hide or a minimise, runs nothing. The screen calls shown() from its showEvent, after the base class's.
#include <functional>
#include <utility>

class FirstShow {
public:
    explicit FirstShow(std::function<void()> opening) : m_opening(std::move(opening)) {}

    // Runs the opening on the first call; counts as shown before the opening starts.
    void shown()
    {
        if (m_done)
            return;
        m_done = true;
        m_opening();
    }
    bool done() const { return m_done; }

private:
    std::function<void()> m_opening;
    bool m_done = false;
};
