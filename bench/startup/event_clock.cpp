// event_clock - preloaded into a Qt Widgets program, it notes the monotonic clock at every event
// the application delivers until shortly after the first paint, then writes what it noted to the
// file $EVENT_CLOCK_LOG, one line an event, in milliseconds from $FIRST_PAINT_T0_NS (the clock
// first_paint reads just before its fork; 0 when unset):
//
//     t_ms type receiver-class widthxheight
//
// with two lines of its own first: "ctor" (the library's constructor: the program is loaded and
// its libraries linked, its main not yet run) and "app" (the application object's core is made:
// Qt's routines run here once its platform plugin is loaded and the X connection made, before
// the styles, fonts and windows). The type is QEvent's number (12 paint, 77 update request, 206
// expose). It changes nothing the program does: it only watches, from an event filter on the
// application, which sees events sent directly as well as posted ones. Nothing of the program
// is linked in, so the same library times the editor and a bare-Qt floor alike.
//
//   c++ -O2 -shared -fPIC -o event_clock.so event_clock.cpp
//       $(pkg-config --cflags --libs Qt6Widgets)
//   EVENT_CLOCK_LOG=/tmp/log LD_PRELOAD=./event_clock.so PROGRAM...
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Entry {
    long long ns;
    int type;
    const QObject* receiver;
    const char* className;
    int width, height;
};

constexpr int kEntries = 65536;
Entry g_entries[kEntries];
int g_count = 0;
long long g_ctorNs = 0, g_appNs = 0;
bool g_done = false;

void Write() {
    const char* path = std::getenv("EVENT_CLOCK_LOG");
    if (!path) return;
    std::FILE* f = std::fopen(path, "w");
    if (!f) return;
    const char* t0Text = std::getenv("FIRST_PAINT_T0_NS");
    const long long t0 = t0Text ? std::atoll(t0Text) : 0;
    const auto ms = [t0](long long ns) { return static_cast<double>(ns - t0) / 1e6; };
    std::fprintf(f, "%.3f ctor - 0x0\n", ms(g_ctorNs));
    std::fprintf(f, "%.3f app - 0x0\n", ms(g_appNs));
    for (int i = 0; i < g_count; ++i) {
        const Entry& e = g_entries[i];
        std::fprintf(f, "%.3f %d %s %dx%d\n", ms(e.ns), e.type, e.className, e.width, e.height);
    }
    std::fclose(f);
}

class Clock : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const long long ns = NowNs();
        if (g_done || g_count >= kEntries) return false;
        Entry& e = g_entries[g_count++];
        e = {ns, static_cast<int>(event->type()), receiver, receiver->metaObject()->className(), 0,
             0};
        if (receiver->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(receiver);
            e.width = w->width();
            e.height = w->height();
        }
        if (event->type() == QEvent::Paint && !m_armed) {
            // The first frame is drawn and sent within this event's handling; what comes
            // after it is noted for a while longer, then written out.
            m_armed = true;
            QTimer::singleShot(300, [] {
                g_done = true;
                Write();
            });
        }
        return false;
    }

  private:
    bool m_armed = false;
};

void Install() {
    g_appNs = NowNs();
    QCoreApplication::instance()->installEventFilter(new Clock);
}

struct Loaded {
    Loaded() {
        g_ctorNs = NowNs();
        qAddPreRoutine(Install);
    }
} g_loaded;

} // namespace
