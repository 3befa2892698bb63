#pragma once

#include "entryform.h"

class DateField;
class QComboBox;
class QLineEdit;

// The quick customer entry "添加客户信息": a new walk-in customer under the next free number,
// handed back to the leasing form as storedNumber() of an accepted dialog.
class Tfrmaddcus : public EntryForm
{
    Q_OBJECT
public:
    explicit Tfrmaddcus(QWidget *parent = nullptr);

    // The number of the customer stored by 确定.
    QString storedNumber() const { return m_storedNumber; }
    // 确定: checks and stores the new customer; false when a check fails or the store is refused.
    bool addquickcustomer() { return save(false); }

protected:
    bool validate() override;
    Result<QVariant> store() override;
    void prepareNew() override;

private:
    QLineEdit *m_number;
    QLineEdit *m_name;
    QComboBox *m_sex;
    DateField *m_birthday;
    QComboBox *m_document;
    QLineEdit *m_documentNumber;
    QLineEdit *m_licence;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QLineEdit *m_address;
    QLineEdit *m_postcode;
    QLineEdit *m_remark;
    DateField *m_registered;
    QString m_storedNumber;
};
