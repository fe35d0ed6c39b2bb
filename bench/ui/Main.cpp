// quillmere-ui-bench: a developer tool that runs one tool's real model and view offscreen over a
// folder to the end of the scan and reports how long the event loop went without turning.
//
//   quillmere-ui-bench COMMAND FOLDER [OPTIONS...]
//
// Settings, recent folders and the home trash go to temporary folders, so the user's own are never
// touched.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "app/QuillmereApp.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

std::vector<UiBenchCommand>& uiBenchCommands() {
    static std::vector<UiBenchCommand> commands;
    return commands;
}

std::optional<QString> UiInvocation::option(const QString& name) const {
    const qsizetype at = options.indexOf(QStringLiteral("--") + name);
    if (at < 0 || at + 1 >= options.size()) return std::nullopt;
    return options[at + 1];
}

}  // namespace quillmere::uibench

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: quillmere-ui-bench COMMAND FOLDER [OPTIONS...]\n");
    for (const auto& command : quillmere::uibench::uiBenchCommands()) {
        std::fprintf(stderr, "  %s %s\n", qPrintable(command.name), qPrintable(command.usage));
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmere;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid()) {
        std::fprintf(stderr, "cannot create a temporary settings folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QTemporaryDir data;  // the home trash of --trash-all: items of its file system go there
    if (!data.isValid()) {
        std::fprintf(stderr, "cannot create a temporary data folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    QApplication application(argc, argv);
    QuillmereApp::configure(application);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        printUsage();
        return 2;
    }
    const uibench::UiBenchCommand* command = nullptr;
    for (const auto& candidate : uibench::uiBenchCommands()) {
        if (candidate.name == arguments[0]) command = &candidate;
    }
    if (command == nullptr) {
        printUsage();
        return 2;
    }
    uibench::UiInvocation invocation;
    // The folder's bytes as the command line gave them.
    invocation.folder =
        FilePath(QFile::encodeName(QDir(arguments[1]).absolutePath()).toStdString()).standardized();
    invocation.options = arguments.mid(2);
    return command->run(invocation);
}
