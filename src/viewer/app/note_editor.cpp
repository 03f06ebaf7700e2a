// The viewer's note editor: the annotated line brought to the top of the text window, then
// the shared note editor with cut and paste from the screen.

#include "viewer/ui/note_editor.h"
#include "viewer/app/annotation_commands.h"

namespace vbtx {

bool AnnotationCommands::note_editor(std::string& text, int g) {
  // The annotated line stays visible above the editor.
  window_.go_to_line(g);
  const std::optional<std::string> edited = NoteEditor(context_, true).edit(text);
  if (!edited) return false;
  text = *edited;
  return true;
}

}  // namespace vbtx
