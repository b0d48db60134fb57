#pragma once
// The state lines of the running game, read only through the game's public state (modules, views, board, player,
// shop, comics, tips) and the cue record; the game's classes know nothing of them. One line per fact, led by its
// word, so a run waits for a line with one pattern:
//   module NAME STATUS        the application's current module (logo, menu, shop, game, comics) and its status
//   fade ALPHA steady|fading  the application's screen fade
//   logo N PHASE              the logo on show (0 the first) and its phase (in, showing, out, idle)
//   views NAME ...            the shown windows, each with "/d" when it is disabled and "/f" while it fades; a
//                             yes/no question is named with the string key of its text (as the string table
//                             gives it), as "cYesNo:EXIT_QUESTION"
//   button NAME X Y           a button of a shown window that takes clicks now (enabled, not locked), at its
//                             centre in window coordinates
//   slider NAME VALUE X Y [dragging]   a slider of a shown window: its value and its knob's centre
//   achievements list Y       the achievements screen's list: the centre of its rows' layout
//                             the player list's buttons are "ok", "delete", "cancel" and "close", and each row of
//                             its list that takes clicks is "button row:NAME X Y"
//   tip N                     the tip on show
//   tipview target X Y arrow X Y angle A block X Y   the shown tip view: its target, the point its arrow swings
//                             round, its direction in degrees and the centre of its text block; "tiparrow X Y"
//                             for its pointer arrow while shown and "tiprectarrow SIDE X Y" for each shown arrow
//                             framing its rectangle (0 top, 1 left, 2 right, 3 bottom)
//   tips done N ...           the tips completed
//   player NAME stars S act A stage G comics C
//   shop building B stages S/N pending P houses 0110...   the shop: its current building with the stages
//                             started of all, the paid stages still to land and each house built (1) or not (0);
//                             "button houseN X Y" for each house's build button that takes clicks
//   level on|off              whether the shown level screen takes play (its own enabling); its buy-moves "+"
//                             and its menu button are "button plus X Y" and "button levelmenu X Y", the open
//                             buy-moves panel's back button "button back X Y"
//                             "button idolN X Y" for each shown idol, and "scroll COLOUR open|moving" while the
//                             upgrade scroll shows (open: unrolled, its video up)
//   shop events NAME ...      the shop's story steps reported so far
//   enemy A look F            the shop's enemy: its current animation and that animation's look (frame)
//   unlock shown|pending|hidden|closing   the unlock panel while it exists (pending: asked to show, not yet up;
//                             closing: answered, fading out)
//   board STATE rest|busy score S moves M aim A
//   column level L total T    the level screen's column while it shows: the texts of the level's score and of the
//                             game's total, as they read
//   sidebar N WORDS | GOAL    the level screen's column while it shows: the number in the moves' rings and the
//                             words under it, then the line of the level's goal, as they read
//   counter N running|held    the level's count-down while it shows: the number on show (3, 2, 1, Go) and
//                             whether it runs at full strength or stands dimmed and still
//   countdown N ...           the numbers the count-down showed running, in order, since it last came into view
//   captions goal A score A   the words by the progress bar's numbers: each one's alpha, "-" while it is hidden
//   cells X Y DX DY           the centre of the board's first cell and the pitch to the next column and row
//   grid ROW/ROW/...          the board's cells, one character each: the colour digit, '.' for no item
//   kinds ROW/ROW/...         the same cells: '-' a plain piece, '1' or '2' a special of that level, 'A' to 'D' a
//                             blocker (locked, bound once, bound twice, blocked), 'c' a crystal, 'k' a key
//   selected C R              the selected item's cell
//   cloud X Y                 the middle of an open help cloud
//   snake C R walked N        an active snake's cell and the items it has walked over
//   lit ROW/ROW/...           while the board is darkened: '1' for each cell left lit, '0' for the others
//   effects N bursts B beams W texts T   the board's effects, while there are any: N of all kinds, B bursts whose
//                             particles have started, W beams half grown and not dying, T score texts; then a line
//                             "burst X Y" or "flytext X Y" for each, and "beam X Y X Y X Y" (three points along
//                             its drawn part) for each growing beam, "bolt X Y ANGLE" for each shown bolt
//   texts seen N              the board's score texts shown since the start, counted after every frame
//   finish done|counting score S stars N   the level's finish panel while it shows, with the texts of its score
//                             and its stars as they read
//   sun N X Y SIZE            each lit sun of the finish panel: its centre and its picture's size
//   comics N scene S target T time SECONDS [fast] [caption shown|waiting ALPHA] [switching] [finishing [closed]]
//                             the comics on show: its number, scene, the scene it goes to, the time into the scene,
//                             "fast" while the clock runs sped up, its first caption, and "closed" once the closing
//                             fade of its end has covered the screen
// The command "cues" answers "cues NAME ..." with the sound cues asked for since the last "cues".
// Recording (recordGameEvents) takes the sound cues and the shop's story steps.
#include "engine/core/Types.h"

#include <sstream>
#include <string>
#include <vector>

void writeGameState(std::vector<std::string>& lines);
// After every frame: counts what shows for a moment (the board's score texts, the count-down's numbers).
void observeGameFrame();
Bool answerGameCommand(const std::string& word, std::istringstream& arguments, std::vector<std::string>& answer);
// Starts and stops recording the sound cues (for "cues") and the shop's story steps.
void recordGameEvents(Bool on);
