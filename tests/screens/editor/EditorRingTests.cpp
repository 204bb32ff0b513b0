// The focus ring in the item editor and the generator sheet: whole around the row actions that fill
// their row's height and the button at the trailing edge of its row, with renders of each ring under
// <build>/gallery/.
#include "tests/design/RingCheck.h"
#include "tests/screens/editor/EditorFixture.h"

#include "App/screens/generator/GeneratorView.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

using EditorRing = EditorTest;

TEST_F(EditorRing, TheRingOfARowActionIsWhole) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "GitHub"), true);
    ASSERT_TRUE(editor);
    for (const auto& [name, shot] : {std::pair{"editor.generate", "focus-ring-editor-generate-password"},
                                     {"editor.addUri", "focus-ring-editor-add-website"},
                                     {"editor.addField", "focus-ring-editor-add-field"}})
        expectWholeRing(button(editor, name), shot);
}

TEST_F(EditorRing, TheRingOfTheGeneratorsLastButtonIsWhole) {
    auto* generator = new GeneratorView(
        *app, [](const QString&) {}, &window);
    generator->open();
    expectWholeRing(button(generator, "generator.use"), "focus-ring-generator-use");
    generator->reject();
}

} // namespace
