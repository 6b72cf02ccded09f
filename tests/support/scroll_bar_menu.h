#pragma once

// Opens a scroll bar's context menu at a height and chooses one of its entries, as a person
// does with the right mouse button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

inline void ChooseFromScrollBarMenu(QScrollBar* pBar, int nY, const QString& strEntry) {
    QTimer::singleShot(0, [strEntry] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(pMenu, nullptr);
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->text() == strEntry) {
                pMenu->setActiveAction(pAction);
            }
        }
        ASSERT_NE(pMenu->activeAction(), nullptr) << strEntry.toStdString();
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    const QPoint position(pBar->width() / 2, nY);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, pBar->mapToGlobal(position));
    QApplication::sendEvent(pBar, &event);
}
