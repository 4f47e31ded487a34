/*
 * Turns argv into an action, a list of files and an argument list for the toolkit. Both option
 * tables are registered with one QCommandLineParser, so a mistyped option is told apart from one
 * meant for Qt. An error is settled first, then help, then version; each returns early, and only a
 * plain run fills in the toolkit's options and the files. Nothing here prints or exits: the caller
 * acts on the result.
 */
#include "app/command_line.h"

#include "platform/core/system_names.h"
#include "platform/qt/qt_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

// The toolkit's own options (QGuiApplication's, QApplication's and the X11 platform's) that
// take a value, and those that do not. They are accepted with one dash or two, as the
// toolkit accepts them.
const char* const kToolkitValueOptions[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "geometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "session",
                                            "display",
                                            "name",
                                            "style",
                                            "stylesheet",
                                            "qmljsdebugger"};
// These are forwarded alone; a name that takes a value belongs in the table above, or its value
// would be read as a file.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

// Fixed text, written by hand: a change to the options or to kCommandLineErrorStatus has to be
// repeated here.
std::string TolvanUsage() {
    return "Usage: tolvan [OPTION]... [--] [FILE]\n"
           "\n"
           "tolvan edits Intel HEX files: it shows the data bytes of every record as a grid,\n"
           "overwrites them nibble by nibble, fills, copies and pastes them, prints the file\n"
           "and saves it back with fresh checksums, each record's count, address and type\n"
           "kept as read.\n"
           "\n"
           "  FILE           an Intel HEX file to load at start-up; one file at a time\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "  --             end of the options: what follows is a file name\n"
           "\n"
           "Qt's own options (-platform, -style, -display ...) are passed on to Qt.\n"
           "Exit status: 0 closed normally, 1 the window could not be made, 2 a wrong\n"
           "command line.\n";
}

TolvanCommandLine ParseTolvanCommandLine(int argc, char** argv) {
    TolvanCommandLine result;
    result.toolkitArgs.push_back(argc > 0 && argv[0] ? argv[0] : "tolvan");

    // The arguments as the system spells them: decoded from the locale's character set.
    QStringList args{QStringLiteral("tolvan")};
    // Starts at 1 because args already holds a program name, which the parser skips.
    for (int i = 1; i < argc; ++i)
        args << FromUtf8(FileNameFromSystem(argv[i] ? argv[i] : ""));

    QCommandLineParser parser;
    // "-platform" is one option, as the toolkit reads it, not the letters p, l, a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    std::vector<QCommandLineOption> toolkit;
    for (const char* name : kToolkitValueOptions)
        toolkit.emplace_back(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    // Marks the border between the tables: indexes 0 to 13 take a value, 14 and up are flags.
    const std::size_t firstFlag = toolkit.size();
    for (const char* name : kToolkitFlags)
        toolkit.emplace_back(QString::fromLatin1(name));
    for (const QCommandLineOption& option : toolkit)
        parser.addOption(option);

    // parse() reports failure where process() would end the program. It fails on an unknown option
    // or a missing value, so "--help --bogus" is an error, not help.
    if (!parser.parse(args)) {
        result.action = TolvanCommandLine::Action::Error;
        // simplified() folds line breaks into spaces, which keeps the error on one line.
        result.error = parser.errorText().simplified().toStdString();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = TolvanCommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = TolvanCommandLine::Action::Version;
        return result;
    }

    // The toolkit's options in the order they came, each with its value.
    for (const QString& name : parser.optionNames()) {
        for (std::size_t i = 0; i < toolkit.size(); ++i) {
            // Each toolkit option has a single name, so the first one is enough to match.
            if (toolkit[i].names().constFirst() != name) continue;
            result.toolkitArgs.push_back("-" + name.toStdString());
            if (i < firstFlag) {
                // optionNames() lists a name once per use; the values come in the same order.
                const QStringList values = parser.values(name);
                // Counts the uses so far, including the one just pushed. For "-style a -style b"
                // the first pass gives 1 and takes values[0], "a"; the second gives 2 and takes
                // "b".
                qsizetype used = 0;
                for (const std::string& a : result.toolkitArgs)
                    used += a == "-" + name.toStdString();
                result.toolkitArgs.push_back(
                    FileNameToSystem(values.value(used - 1).toStdString()));
            }
        }
    }
    // Empty arguments are dropped, so tolvan "" starts as if no file had been named.
    for (const QString& file : parser.positionalArguments())
        if (!file.isEmpty()) result.files.push_back(file.toStdString());
    return result;
}
