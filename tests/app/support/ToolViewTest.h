#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "core/SizeFormatter.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere::testing {

// A tool's view over a model of its own, in a temporary home: the model is made in SetUp (the
// test then hands it its scripted source), the view on first use, shown at a window's size.
// Sizes read with a decimal comma, as in French.
template <class Model, class View>
class ToolViewTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        SizeFormatter::setDecimalSeparator(",");
        model_ = std::make_unique<Model>();
    }
    void TearDown() override {
        view_.reset();
        model_.reset();
        ToolTest::TearDown();
    }

    View& view() {
        if (!view_) {
            view_ = std::make_unique<View>(*model_);
            showAsWindow(view_.get());
        }
        return *view_;
    }
    // The view's part with that objectName (the view is made if need be).
    template <class W = QWidget>
    W* part(const char* name) {
        return findByName<W>(&view(), QString::fromLatin1(name));
    }

    std::unique_ptr<Model> model_;
    std::unique_ptr<View> view_;
};

}  // namespace quillmere::testing
