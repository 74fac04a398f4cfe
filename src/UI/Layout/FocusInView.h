#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QVariant>

class QQuickItem;

// Keeps the control that takes the keyboard in sight: when a stop of the Tab chain in a Qt Quick
// window takes the active focus by any road but the pointer (Tab, Shift+Tab, a form or sheet that opens, a pop-over
// that gives the focus back), every scrolling area around it, innermost first, moves as little as
// brings the item (and the ring drawn just outside it) into its view. One per application,
// installed by Kit::setup; areas that do not take the pointer (a page list's inner view, which
// follows its page) are left to the area around them.
//
// It also keeps the keyboard near a control of a list's row that goes while it holds it: a
// search result picked by Return, a row deleted from its button. Qt hands the focus to the
// enclosing scope, from which the next Tab starts at the window's top (the sidebar); instead the
// focus moves to the first control left in the nearest part around the row (the chosen
// customer's block). A control disabled while it works gets the keyboard back when it is enabled.
// A row rebuilt from a reply (a list given again, a preview recomputed) is the same record when
// its key is: the row's `rowKey`, else its data's "key" or "id" (a row of an item model: its
// "key" or "id" role, or those of the map a role holds). The keyboard goes to the same
// control of that record's row, wherever the row now stands, never to the row that took its place.
//
// Nor is the keyboard ever left where the user cannot see it: when the control that holds it is
// hidden, fades to nothing while it holds it, or comes to stand in a part on its way out (a part
// that names in `keysGoTo` the part that takes the keyboard from it: the shell's page view
// fading out), the keyboard goes to that named part, else to the nearest part around the control
// still shown that takes the keyboard as a whole (an open sheet's layer, the page shown), where
// the next Tab goes on. Fallen back to the window's top (a pop-up closed, or a part of the
// window's own around the part that says `keysHome: true`: the root scopes above the shell), it
// goes to that part.
//
// A Tab pressed while the keyboard is on such a part, on none of its controls, goes on from the
// last control the user was at inside it: the one clicked (a click gives a button no focus), or
// the one that held the keyboard before it went, when that one is still in sight. So a choice
// made by the mouse (the sale's referral) is followed by the first field it opened, not by the
// page's first control at its top.
//
// A menu of commands (Qt's `Menu`) opened from the keyboard starts at its first command, and the
// pointer resting where the menu draws its rows makes none of them current until it moves: a
// Return pressed after F10 runs the first command, never the one under a pointer left there.
//
// Kit parts that appear (an error strip, a list of results) ask `reveal` to move every scrolling
// area around them as little as brings them whole into view, through Kit.reveal in QML.
class FocusInView : public QObject
{
    Q_OBJECT

public:
    explicit FocusInView(QObject *app);

    // How far a view from `viewLow` to `viewHigh` moves (added to its content position) to show
    // the stretch `low` to `high` with `margin` clear where there is room: nothing when it is in
    // view; a stretch longer than the view fills it, moved no further than that.
    static qreal shift(qreal low, qreal high, qreal viewLow, qreal viewHigh, qreal margin);

    // Moves every scrolling area around `item` so that it shows, along the ways given.
    static void reveal(QQuickItem *item, Qt::Orientations ways = Qt::Horizontal | Qt::Vertical);
    // The same for the stretch `area` in `item`'s coordinates (a list with the field above it).
    static void reveal(QQuickItem *item, const QRectF &area, Qt::Orientations ways = Qt::Horizontal | Qt::Vertical);

    // The record a list's row shows: its `rowKey`, else its data's (or its item model roles')
    // "key" or "id"; invalid when it has none.
    static QVariant rowKey(const QQuickItem *row);
    // Whether `item` is a stop of the Tab chain, or inside one that passed the focus on to it (a
    // field's text input inside its scope).
    static bool isStop(const QQuickItem *item);

    // Whether `item` stands in a part on its way out: it or a part around it names in `keysGoTo`
    // the part that takes the keyboard over (ModalLayer's layer in a page fading out holds nothing).
    static bool away(const QQuickItem *item);
    // Whether the user sees `item`: shown, in no part on its way out, and nothing around it at no
    // opacity. The item that holds the keyboard is asked less: a part at no opacity that it came
    // into is fading in, and only a fade to nothing while it holds it takes the keyboard off.
    static bool seen(const QQuickItem *item);

    // The room kept clear around the focused item: the focus ring is drawn 3 outside it, 2 wide.
    static constexpr qreal margin = 8;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // How many keys and mouse buttons the user has pressed in the program's windows.
    static quint64 acts() { return acts_; }

    // How many parts around a row are looked in for the control that takes its place: the list
    // and the block around it. Farther out is another part of the page, where the focus stays
    // where Qt puts it.
    static constexpr int nearParts = 4;
    // How far up a control its row is looked for: a row's control may stand deep in its card
    // (an order's customer link).
    static constexpr int rowDepth = 12;

private Q_SLOTS:
    // The list of the remembered row made its rows again (a new model, or a reset).
    void listRebuilt() { rebuilt_ = true; }
    void layoutMoved();
    // The press that may take the keyboard off its control has been handed on by the window.
    void pressDelivered();
    // The keyboard is moved off an item the user no longer sees.
    void keepSeen();
    void scheduleSeen();
    // A part around the item that holds the keyboard changed its opacity.
    void opacityMoved();
    // The press of the pointer has been handed on: the control it was on is noted.
    void pressTaken();
    void menuClosed();

private:
    // Keeps `item` shown through later layouts of the areas around it; null stops.
    void follow(QQuickItem *item);
    void remember(QQuickItem *stop);
    // The focus fell back to the scope `fallen` after the turn in which its control lost it.
    void resume(QQuickItem *fallen);
    // Watches the disabled control for its return or its end; null stops.
    void waitFor(QQuickItem *fallen);
    // The first control left in the nearest part around the one that went takes the keyboard.
    void handOn(QQuickItem *fallen);
    // The control of the remembered record's row, rebuilt in one of the parts around it.
    QQuickItem *sameRecord() const;

    QPointer<QQuickItem> last_;
    QList<QPointer<QQuickItem>> around_;
    // The remembered control's row: its record, and the control's name and place among the
    // row's stops.
    QVariant rowKey_;
    QString stopName_;
    int stopPlace_ = -1;
    // Whether the remembered row's list was made again since: a row of a list view that goes
    // without it only scrolled out of view, and the keyboard does not drag the list back to it.
    bool rebuilt_ = false;
    QList<QMetaObject::Connection> listening_;
    QList<QMetaObject::Connection> watching_;
    QList<QMetaObject::Connection> waiting_;
    QPointer<QQuickItem> followed_;
    bool revealing_ = false;
    // The control that held the keyboard as the pointer went down elsewhere, and the item that
    // took the press.
    QPointer<QQuickItem> pressHeld_;
    QPointer<QQuickItem> pressHit_;
    // The item that holds the keyboard, watched for going out of sight.
    void watchSeen(QQuickItem *item);
    QPointer<QQuickItem> seenItem_;
    QList<QMetaObject::Connection> seenWatch_;
    bool keeping_ = false;
    // A part around it faded to nothing since it took the keyboard.
    bool faded_ = false;

    // The controls the user was last at, the latest last: those clicked and those that held the
    // keyboard.
    void noteAt(QQuickItem *stop);
    // Tab or Shift+Tab from the part `at` that holds the keyboard on none of its controls; true
    // when a control inside it took the keyboard.
    bool tabOnFrom(QQuickItem *at, bool forward);
    QList<QPointer<QQuickItem>> trail_;
    static constexpr int trailLength = 8;
    bool pressing_ = false;
    QPointer<QQuickItem> pressTaker_;

    // The menu of commands open from the keyboard, and where the pointer rested as it opened.
    void menuOpened(QObject *menu, QQuickItem *shown);
    QPointer<QObject> menu_;
    QPointer<QQuickItem> menuItem_;
    QPoint menuRest_;
    bool menuResting_ = false;
    // Whether the last key or button the user pressed was a key.
    bool lastByKey_ = false;
    static inline quint64 acts_ = 0;
};
