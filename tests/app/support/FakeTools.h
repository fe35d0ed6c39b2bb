#pragma once

#include <QString>

#include <vector>

#include "app/Shell/ToolPage.h"
#include "app/ToolDescriptor.h"

class QCheckBox;

namespace quillmere::testing {

// The model of a stand-in tool: kept per store, as a real tool's model is a store member.
struct FakeModel {
    int results = 0;
    QString searchText;
};

// Its view: a ToolPage whose tick box is view state, which must start afresh on every build.
class FakeToolView : public ToolPage {
    Q_OBJECT
public:
    FakeToolView(FakeModel& model, const QString& title, const QString& searchPrompt, const QString& symbol);

    FakeModel& model() { return model_; }
    QCheckBox* tick() const { return tick_; }

private:
    FakeModel& model_;
    QCheckBox* tick_;
};

// The model a fake tool keeps in this store.
FakeModel& fakeModel(SessionStore& store, const QString& toolId);
// Forgets every fake model; stores may be made at an address a dead one had.
void resetFakeModels();

ToolDescriptor fakeTool(const QString& id, const QString& name, const QString& icon,
                        const QString& searchPrompt = QString());

// The seven tools' ids, names and symbols in sidebar order, over fake views.
std::vector<ToolDescriptor> sampleTools();

}  // namespace quillmere::testing
