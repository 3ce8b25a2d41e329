// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/number_box.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace response {

// Puts label, field and unit in `row` and a hidden message under the field in `row` + 1 across the
// field and unit columns, so the caller must leave the next row free; the message is named after
// the field and kept to plain text, and the accessible name adds the unit as "caption (unit)" when
// there is one.
NumberBox addNumberBox(QGridLayout& grid, QWidget& parent, int row, const NumberBoxTexts& texts) {
    const QString caption = QString::fromUtf8(texts.caption);
    const QString unit = QString::fromUtf8(texts.unit);
    auto* label = new QLabel(caption, &parent);
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QString::fromUtf8(texts.objectName));
    edit->setPlaceholderText(QString::fromUtf8(texts.placeholder));
    edit->setAccessibleName(unit.isEmpty() ? caption
                                           : QStringLiteral("%1 (%2)").arg(caption, unit));
    edit->setAccessibleDescription(QString::fromUtf8(texts.description));
    edit->setToolTip(QString::fromUtf8(texts.description));
    label->setBuddy(edit);
    auto* message = new QLabel(&parent);
    message->setObjectName(edit->objectName() + QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->hide();
    grid.addWidget(label, row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(new QLabel(unit, &parent), row, 2);
    grid.addWidget(message, row + 1, 1, 1, 2);
    return {edit, message};
}

} // namespace response
