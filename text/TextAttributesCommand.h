// The Text Attributes command of a document view: the Text Attributes dialog on
// the attributes of what the command changes, then the change itself. With
// text being edited in place the editor's attributes go in and the choice
// goes to the editor; with selected objects their common attributes go in
// and a text attribute command on the selection comes out; without either
// the document's default text attributes are edited by a command.
#pragma once

class OVWindow;

// False when the view has no drawing or the dialog was cancelled.
bool RunTextAttributesCommand(OVWindow& view);
