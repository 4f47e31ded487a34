#include "platform/qt/startup_warm_up.h"

#include <fontconfig/fontconfig.h>

QtStartupWarmUp::QtStartupWarmUp() : m_fonts([] { FcInit(); }) {}

QtStartupWarmUp::~QtStartupWarmUp() = default;

void QtStartupWarmUp::ApplicationCreated() {
    // Qt's font database takes the configuration as it finds it; waiting for it here keeps
    // two threads from loading it at once.
    if (m_fonts.joinable()) m_fonts.join();
}
