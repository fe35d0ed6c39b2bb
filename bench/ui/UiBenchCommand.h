#pragma once

// Commands of quillmere-ui-bench. Each tool's command lives in its own bench/ui/<Tool>UiBench.cpp
// and registers itself with a static UiBenchRegistration; main() dispatches on the first argument.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "core/FilePath.h"

namespace quillmere::uibench {

struct UiInvocation {
    FilePath folder;      // absolute and standardized
    QStringList options;  // what follows the folder, e.g. "--limit" "500"

    // The value after `--name`, if given.
    std::optional<QString> option(const QString& name) const;
};

struct UiBenchCommand {
    QString name;
    QString usage;  // e.g. "FOLDER [--limit N]"
    std::function<int(const UiInvocation&)> run;
};

std::vector<UiBenchCommand>& uiBenchCommands();

struct UiBenchRegistration {
    explicit UiBenchRegistration(UiBenchCommand command) { uiBenchCommands().push_back(std::move(command)); }
};

}  // namespace quillmere::uibench
