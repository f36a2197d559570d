// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMessageHistory.h"

#include "uQtText.h"
#include "uShownText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

std::deque<TShownMessage>& History() {
    // Built on first use and shared by the recorder, the reader and the clearer; it lives until
    // the program ends.
    static std::deque<TShownMessage> Messages;
    return Messages;
}

} // namespace

void RecordShownMessage(TMessageLevel Level, std::u16string_view Text) {
    std::deque<TShownMessage>& Messages = History();
    // Dropping the oldest before appending keeps the size at MaxShownMessages at most: the 1001st
    // message pushes out the first.
    if (Messages.size() == MaxShownMessages)
        Messages.pop_front();
    // The time is taken when the message is recorded, not when the window lists it.
    Messages.push_back({Level, ToQString(Text), QDateTime::currentDateTime()});
}

const std::deque<TShownMessage>& ShownMessages() {
    return History();
}

void ClearShownMessages() {
    History().clear();
}

TfMessages::TfMessages(QWidget* Parent) : QDialog(Parent) {
    setObjectName(u"fMessages"_qs);
    setWindowTitle(u"Messages"_qs);
    auto* ListMessages = new QTreeWidget(this);
    ListMessages->setObjectName(u"ListMessages"_qs);
    ListMessages->setAccessibleName(u"Messages"_qs);
    ListMessages->setRootIsDecorated(false);
    ListMessages->setHeaderLabels({u"Time"_qs, u"Level"_qs, u"Text"_qs});
    // Rows are built once, oldest first, so messages recorded while the window is open appear only
    // when it is opened again.
    for (const TShownMessage& Message : ShownMessages()) {
        // A message of several lines shows them side by side; the tool tip holds them all.
        auto* Row =
            new QTreeWidgetItem(ListMessages, {Message.Time.toString(u"yyyy-MM-dd HH:mm:ss"_qs),
                                               ToQString(MessageLevelCaption(Message.Level)),
                                               QString(Message.Text).replace(u'\n', u' ')});
        Row->setToolTip(2, Message.Text);
    }
    // The time and level columns take their text's width, leaving the rest to the text.
    ListMessages->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListMessages->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // An empty history leaves the list without a current row.
    if (ListMessages->topLevelItemCount() > 0) {
        QTreeWidgetItem* Newest = ListMessages->topLevelItem(ListMessages->topLevelItemCount() - 1);
        ListMessages->setCurrentItem(Newest);
        ListMessages->scrollToItem(Newest);
    }
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    Buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(ListMessages);
    Layout->addWidget(Buttons);
    ListMessages->setFocus();
    resize(560, 320);
}

void ShowMessagesWindow(QWidget* Parent) {
    TfMessages Window(Parent);
    // Translation is applied after construction, when every label and header exists, and before
    // exec shows the window modally.
    TranslateShownWindow(Window);
    Window.exec();
}
