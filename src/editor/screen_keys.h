// The edit screen's keys beyond a field's own: undo and redo, marking,
// copying, pasting, inserting and deleting lines, and find. Each change is
// one step of the editor's history.
#pragma once

#include <string>

#include "editor/edit_field.h"
#include "editor/editor.h"

namespace lmr {

enum class ScreenKey { kNone, kUndo, kRedo, kMark, kCopy, kPaste, kInsert, kDelete, kFind };

ScreenKey ScreenKeyOf(const KeyCode& key);

// Runs key on the screen MenuPath names. Returns false when the cursor went
// to another screen, which MenuPath then names.
bool RunScreenKey(EditContext& ctx, Editor& editor, ScreenKey key, std::string& current_file);

// After the current field was edited from before (its page line already
// shows the new value): one undo step. With lines marked, the value stored
// is offered for all of them first, with one question.
void FinishFieldEdit(EditContext& ctx, Editor& editor, const CloneImage& before,
                     const std::string& current_file);

// Starts marking at the current line unless marking already; ends it.
void StartMark(Editor& editor, int code);
void EndMark(Ui& ui, Editor& editor);

// Shows the marked lines in view in the mark's colours.
void PaintMarks(Ui& ui, const Editor& editor, const Screen& screen, int code);

// A field's name: the words of its column's headings ("Pwr", "Scan lists").
std::string FieldName(const Screen& screen, const PageLines& page, int field);

// The text find looks in: the values of the line's fields, and the field
// (1-based) where text starts, 0 when it is not there. Ignores case.
int FieldHolding(const Screen& screen, const ScreenView& view, const std::string& line,
                 const std::string& text);

}  // namespace lmr
