// Start-up work that the main thread would wait for, begun beforehand on a helper thread so
// that it runs beside Qt's own set-up.
#pragma once

#include <thread>

class QtStartupWarmUp {
  public:
    // Before the QApplication: fontconfig reads its configuration (about 10 ms of XML), which
    // the first text measured in the window would otherwise wait for.
    QtStartupWarmUp();
    ~QtStartupWarmUp();
    QtStartupWarmUp(const QtStartupWarmUp&) = delete;
    QtStartupWarmUp& operator=(const QtStartupWarmUp&) = delete;

    // Once the QApplication is there, and before any widget: waits for the helper. From then
    // on no thread of ours runs beside the main one, so a library that forks (the session
    // bus's launcher does) never catches one of ours half-way through its work.
    void ApplicationCreated();

  private:
    std::jthread m_fonts;
};
