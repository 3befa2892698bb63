/*
 * Edits the lessor details that make up the contract footer. showFooter fills the fields from
 * ContractFooter::read, and savefooter collects them into a new ContractFooter and saves it. Two
 * flags follow the state: m_editing is set by the edit button or by typing and cleared by a
 * successful save, and m_showing is raised while the program itself fills the fields.
 */
#include "contractfooterdlg.h"
#include "contractfooter.h"
#include "messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmcontract::Tfrmcontract(QWidget *parent)
    : QDialog(parent), m_lessor(new QPlainTextEdit(this)), m_address(new QPlainTextEdit(this)),
      m_postcode(new QLineEdit(this)), m_phone(new QLineEdit(this)), m_fax(new QLineEdit(this)),
      m_representative(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Tfrmcontract"));
    setWindowTitle(QStringLiteral("合同落款设置"));
    m_lessor->setObjectName(QStringLiteral("lessor"));
    m_address->setObjectName(QStringLiteral("address"));
    m_postcode->setObjectName(QStringLiteral("postcode"));
    m_phone->setObjectName(QStringLiteral("phone"));
    m_fax->setObjectName(QStringLiteral("fax"));
    m_representative->setObjectName(QStringLiteral("representative"));
    for (QPlainTextEdit *multi : {m_lessor, m_address})
        multi->setFixedHeight(54);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("出 租 方："), m_lessor);
    form->addRow(QStringLiteral("地    址："), m_address);
    form->addRow(QStringLiteral("邮    编："), m_postcode);
    form->addRow(QStringLiteral("电    话："), m_phone);
    form->addRow(QStringLiteral("传    真："), m_fax);
    form->addRow(QStringLiteral("授权代表："), m_representative);

    auto *edit = new QPushButton(QStringLiteral("修改"), this);
    edit->setObjectName(QStringLiteral("editButton"));
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {edit, save, exit}) {
        // Keeps Enter in a line field from pressing one of these buttons, which a dialog would
        // otherwise do.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(edit, &QPushButton::clicked, this, &Tfrmcontract::editfooter);
    connect(save, &QPushButton::clicked, this, &Tfrmcontract::savefooter);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Typing into a field starts editing the row.
    const auto startEditing = [this] {
        // Filling the fields by program also changes their text, and that must not count as
        // editing.
        if (!m_showing)
            m_editing = true;
    };
    // QPlainTextEdit reports changes by program and by user through the same signal, so these two
    // fields depend on the m_showing test.
    connect(m_lessor, &QPlainTextEdit::textChanged, this, startEditing);
    connect(m_address, &QPlainTextEdit::textChanged, this, startEditing);
    // textEdited is sent only for the user's typing, so setText in showFooter does not trigger it.
    for (QLineEdit *line : {m_postcode, m_phone, m_fax, m_representative})
        connect(line, &QLineEdit::textEdited, this, startEditing);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 320);
    showFooter();
}

void Tfrmcontract::showFooter()
{
    const ContractFooter footer = ContractFooter::read();
    // Must be raised before the first setPlainText and lowered after the last field is filled;
    // left on, typing would no longer start editing.
    m_showing = true;
    m_lessor->setPlainText(footer.lessor);
    m_address->setPlainText(footer.address);
    m_postcode->setText(footer.postcode);
    m_phone->setText(footer.phone);
    m_fax->setText(footer.fax);
    m_representative->setText(footer.representative);
    m_showing = false;
}

// Rereads the stored footer before editing starts, so text typed but not saved is replaced by the
// stored values.
void Tfrmcontract::editfooter()
{
    showFooter();
    // Set after showFooter, whose own changes leave the flag alone.
    m_editing = true;
    m_lessor->setFocus();
}

bool Tfrmcontract::savefooter()
{
    // All six fields go into a new footer, trimmed, and are saved together. Blank fields are not
    // refused here.
    ContractFooter footer;
    footer.lessor = m_lessor->toPlainText().trimmed();
    footer.address = m_address->toPlainText().trimmed();
    footer.postcode = m_postcode->text().trimmed();
    footer.phone = m_phone->text().trimmed();
    footer.fax = m_fax->text().trimmed();
    footer.representative = m_representative->text().trimmed();
    const Outcome saved = footer.save();
    if (!saved) {
        // After a failed save the fields and m_editing stay as they are, so the user can try again
        // without retyping.
        Messages::error(saved.message());
        return false;
    }
    m_editing = false;
    Messages::information(QStringLiteral("数据修改成功！"));
    return true;
}
