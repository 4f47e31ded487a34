// A bare Qt program for comparing start-up costs: "empty" maps a main window holding one empty
// widget; "bars" maps the same window with what tolvan's frame carries, made the plain Qt way:
// a menu bar of four menus (eight items each) in a movable bar, a toolbar of eight buttons, and
// a status bar with a Chinese message pane and three indicator panes. Nothing of tolvan is
// linked in, so the difference between the two is what these bars cost Qt itself. "scrolled"
// is "bars" with the toolbar in a row of its own under the menus, as tolvan's frame lays them
// out, and the central widget laid out as tolvan's view is: a white client area, a
// vertical scroll bar with a short thumb at the top, a horizontal one that has nothing to scroll
// (shown, disabled) and the corner between them, all plain QScrollBars in the application's style.
// It is the floor for the editor's first frame: the same window less the grid's text.
//
//   bench_startup_reference empty|bars|scrolled
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("tolvan 1.1"));
    const bool scrolled = argc > 1 && std::strcmp(argv[1], "scrolled") == 0;
    if (scrolled) {
        auto* view = new QWidget;
        auto* client = new QWidget(view);
        client->setBackgroundRole(QPalette::Base);
        client->setAutoFillBackground(true);
        // The sample's 4096 rows, 44 of them in the window at its first size.
        auto* vbar = new QScrollBar(Qt::Vertical, view);
        vbar->setRange(0, 4096 - 44);
        vbar->setPageStep(44);
        auto* hbar = new QScrollBar(Qt::Horizontal, view);
        hbar->setRange(0, 0);
        hbar->setEnabled(false);
        auto* corner = new QWidget(view);
        corner->setAutoFillBackground(true);
        auto* layout = new QGridLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(client, 0, 0);
        layout->addWidget(vbar, 0, 1);
        layout->addWidget(hbar, 1, 0);
        layout->addWidget(corner, 1, 1);
        window.setCentralWidget(view);
    } else
        window.setCentralWidget(new QWidget);
    if (argc > 1 && (std::strcmp(argv[1], "bars") == 0 || scrolled)) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        auto* host = new QToolBar(&window);
        auto* menuBar = new QMenuBar(host);
        for (const char* title : {"文件(&F)", "编辑(&E)", "视图(&V)", "帮助(&H)"}) {
            QMenu* menu = menuBar->addMenu(QString::fromUtf8(title));
            for (int i = 0; i < 8; ++i)
                menu->addAction(QString::fromUtf8("新建(&N)\tCtrl+N"));
        }
        host->addWidget(menuBar);
        window.addToolBar(host);
        // tolvan's frame puts the toolbar in a row of its own under the menus.
        if (scrolled) window.addToolBarBreak();
        auto* toolBar = new QToolBar(QString::fromUtf8("标准"), &window);
        QPixmap image(16, 15);
        image.fill(Qt::lightGray);
        for (int i = 0; i < 8; ++i)
            toolBar->addAction(QIcon(image), QString::fromUtf8("新建"));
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
