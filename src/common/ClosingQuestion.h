#pragma once
// A screen with a closing question of its own implements this. Closing the main form asks canClose() of every
// open MDI screen that has one, before its own question; a "no" keeps everything open. After the main form has
// closed, its screens are destroyed without being asked again.
class ClosingQuestion {
public:
    virtual ~ClosingQuestion() = default;
    // Asks the operator (when the screen has something to ask); false keeps the screen open.
    virtual bool canClose() = 0;
};

class QWidget;
// Closes a screen from its own close button: inside the main form the MDI window around it (which asks the screen
// first), else the screen itself.
void CloseScreenWindow(QWidget *screen);
