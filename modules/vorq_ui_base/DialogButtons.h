#pragma once

// A header of its own: lupdate loses the namespace of the classes declared after an enum
// with a fixed type, and the dialogs' texts would land in a context never looked up.
namespace vorq {

// The bottom buttons of a dialog.
enum DialogButtons : int
{
    ConfirmButton = 0,
    CancelButton = 1,
    ConfirmCancelButtons = 2, // confirm, then cancel
    NoButtons = 3             // so is any other value
};

} // namespace vorq
