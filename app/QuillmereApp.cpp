#include "app/QuillmereApp.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <fstream>

#include "app/ListTool/DeletionBatch.h"
#include "app/Settings/JsonSettingsFormat.h"
#include "app/Shell/MainWindow.h"
#include "app/Style/SymbolIcon.h"
#include "app/ToolRegistry.h"
#include "app/Widgets/AccessibleWidgets.h"
#include "core/SizeFormatter.h"

namespace quillmere::QuillmereApp {

namespace {

// The kernel refuses a soft limit above fs.nr_open even when the hard limit says "unlimited".
rlim_t kernelOpenFileCeiling() {
    std::ifstream file("/proc/sys/fs/nr_open");
    unsigned long long value = 0;
    if (file >> value && value > 0) return rlim_t(value);
    return rlim_t(1) << 20;
}

bool styleChosenByUser(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) return true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-style" || argument.startsWith("-style=")) return true;
    }
    return false;
}

void installFrenchQtTranslations(QApplication& application) {
    // The interface is French whatever the desktop's language; Qt's own dialogs and context menus
    // follow it.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

rlim_t raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    rlim_t target = limit.rlim_max;
    if (target == RLIM_INFINITY || target > kernelOpenFileCeiling()) target = kernelOpenFileCeiling();
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < target) {
        rlimit raised = limit;
        raised.rlim_cur = target;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

bool needsFallbackStyle(const QString& pickedStyle, bool chosenByUser) {
    return !chosenByUser && pickedStyle.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

QString decimalSeparator(const QLocale& locale) { return locale.decimalPoint(); }

void configure(QApplication& application) {
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    // The installed launcher's name, so docks and Wayland compositors match the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmere.svg")));
    SymbolIcon::setUpIconTheme();
    AccessibleWidgets::install();
    installFrenchQtTranslations(application);
    JsonSettingsFormat::format();
    // Sizes read "1,5 Mo" or "1.5 Mo" as the user's locale writes decimals. The core never looks
    // at the C locale for this once told.
    SizeFormatter::setDecimalSeparator(decimalSeparator(QLocale::system()).toStdString());
}

int run(int argc, char** argv) {
    raiseOpenFileLimit();
    const bool chosenByUser = styleChosenByUser(argc, argv);
    QApplication application(argc, argv);
    if (needsFallbackStyle(QApplication::style()->name(), chosenByUser)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    configure(application);
    MainWindow::open(ToolRegistry::all());
    const int status = application.exec();
    // A deletion still running when the last window closed ends before the process does: an item
    // is never left halfway into the Trash.
    DeletionBatch::waitForAll();
    return status;
}

}  // namespace quillmere::QuillmereApp
