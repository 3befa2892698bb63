#pragma once

#include "entryform.h"
#include "personkind.h"

class DateField;
class GenderChoice;
class PhotoBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The entry form shared by walk-in customers and members: proposes the next number, checks
// the fields in the order of the pressed button, keeps the number unique among its kind,
// and carries a photo path. Members also write their number onto a member card.
class PersonEntryForm : public EntryForm
{
    Q_OBJECT
public:
    PersonEntryForm(const PersonKind &kind, QWidget *parent = nullptr);

    const PersonKind &kind() const { return m_kind; }
    QLineEdit *numberField() const { return m_number; }
    GenderChoice *gender() const { return m_gender; }
    PhotoBox *photoBox() const { return m_photo; }
    // "写卡[F2]", present for members only.
    QPushButton *writeCardButton() const { return m_writeCard; }

    // `writemembercard` with the number field, and its messages.
    void writeCard();

protected:
    bool validate() override;
    Result<QVariant> store() override;
    void prepareNew() override;
    void afterLoad() override;

private:
    bool passes(PersonKind::Check check) const;
    QWidget *fieldOf(PersonKind::Check check) const;
    // Puts the next number into the number field; false (after the message) when there is none.
    bool proposeNumber();
    // A new person whose document number a blacklisted person holds is stored only when the
    // operator says so.
    bool blacklistPasses();

    const PersonKind &m_kind;
    QLineEdit *m_number;
    QLineEdit *m_name;
    GenderChoice *m_gender;
    DateField *m_birthday;
    QComboBox *m_document;
    QLineEdit *m_documentNumber;
    QLineEdit *m_phone;
    QLineEdit *m_mobile;
    DateField *m_registered;
    PhotoBox *m_photo;
    QPushButton *m_writeCard = nullptr;
};
