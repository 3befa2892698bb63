#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// The contract footer settings "合同落款设置": the lessor's name, address and contacts printed
// on every contract.
class Tfrmcontract : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmcontract(QWidget *parent = nullptr);

    // 修改: rereads the row and starts editing it.
    void editfooter();
    // 保存: stores the fields; true when stored.
    bool savefooter();
    bool isEditing() const { return m_editing; }

private:
    void showFooter();

    QPlainTextEdit *m_lessor;
    QPlainTextEdit *m_address;
    QLineEdit *m_postcode;
    QLineEdit *m_phone;
    QLineEdit *m_fax;
    QLineEdit *m_representative;
    bool m_editing = false;
    bool m_showing = false;
};
