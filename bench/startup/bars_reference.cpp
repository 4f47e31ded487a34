// A bare Qt program for comparing start-up costs: "empty" maps a main window holding one empty
// widget; "bars" maps the same window with what tolvan's frame carries, made the plain Qt way:
// a menu bar of four menus (eight items each) in a movable bar, a toolbar of eight buttons, and
// a status bar with a Chinese message pane and three indicator panes. Nothing of tolvan is
// linked in, so the difference between the two is what these bars cost Qt itself.
//
//   bench_startup_reference empty|bars
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("tolvan 1.1"));
    window.setCentralWidget(new QWidget);
    if (argc > 1 && std::strcmp(argv[1], "bars") == 0) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        auto* host = new QToolBar(&window);
        auto* menuBar = new QMenuBar(host);
        for (const char* title : {"文件(&F)", "编辑(&E)", "视图(&V)", "帮助(&H)"}) {
            QMenu* menu = menuBar->addMenu(QString::fromUtf8(title));
            for (int i = 0; i < 8; ++i) menu->addAction(QString::fromUtf8("新建(&N)\tCtrl+N"));
        }
        host->addWidget(menuBar);
        window.addToolBar(host);
        auto* toolBar = new QToolBar(QString::fromUtf8("标准"), &window);
        QPixmap image(16, 15);
        image.fill(Qt::lightGray);
        for (int i = 0; i < 8; ++i) toolBar->addAction(QIcon(image), QString::fromUtf8("新建"));
        window.addToolBar(toolBar);
        auto* statusBar = new QStatusBar(&window);
        statusBar->setSizeGripEnabled(true);
        window.setStatusBar(statusBar);
        statusBar->addWidget(new QLabel(QString::fromUtf8("就绪")), 1);
        for (const char* text : {"CAP", "NUM", "SCRL"})
            statusBar->addPermanentWidget(new QLabel(QString::fromLatin1(text)));
    }
    window.resize(1440, 810);
    window.show();
    return QApplication::exec();
}
