#pragma once

#include <QString>

// Where a text becomes a screen text. What a reply holds stays whole: forms send it back as they
// read it. Only what is laid out is bounded, since a line lays out its whole text before it
// elides and a wrapped one lays out every line: a name of 10 MB held the window for minutes.
// The kit's Text shows every text through `bound`, and C++ code that measures a text (a column
// as wide as its widest cell) measures what `bound` gives, the text that will be drawn.
namespace ShownText {

// The longest text a screen lays out, in UTF-16 units, its ellipsis included: a note of a few
// hundred words shows whole, and a page of a hundred such texts still draws at once.
inline constexpr qsizetype most = 2000;

// The longest text an editor edits: past it a field shows the text's head read-only and the
// form sends the text back as it was received. A wrapped editor of this many letters lays out
// within a tenth of a second.
inline constexpr qsizetype editorMost = 20000;
inline bool tooLongToEdit(const QString &text) { return text.size() > editorMost; }

// The longest styled text (StyledText, RichText) a screen lays out: a few texts of `most`
// letters each with their markup, so a styled line built from bounded parts is never cut.
inline constexpr qsizetype markupMost = 4 * most;

// The text as shown: unchanged when it fits, else its head cut between two characters and "…".
QString bound(const QString &text, qsizetype longest = most);

// The text as a part of a styled line: escaped (toHtmlEscaped) and at most `longest` units so
// escaped, its head cut between two characters and "…". Escaping grows a text ("&" is five
// units): a part bounded before it could push its line past markupMost, and the cut then dropped
// the line's closing tags. Every C++ that builds a styled line from server texts puts them in
// through this.
QString escaped(const QString &text, qsizetype longest = most);

// A server's words inside a message of the program's own (a failure and what it means for the
// record): at most `lines` of its lines and `longest` units, cut between two characters with "…",
// so that what the program says after them shows in any strip, toast or line that shows the
// message. Unchanged when it fits.
QString fewLines(const QString &text, int lines = 3, qsizetype longest = 300);

// The letters of the text that `bound` shows: the text itself when it fits, else the head it
// keeps, without the ellipsis. What finds a place in a shown text (the mark of a search's hit)
// looks here, in what the screen draws, never through a text of megabytes.
QString head(const QString &text, qsizetype longest = most);

// True when `bound` cuts the text.
inline bool cut(const QString &text, qsizetype longest = most) { return text.size() > longest; }

} // namespace ShownText
