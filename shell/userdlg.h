#pragma once

#include "operators.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLineEdit;
class QListWidget;

// The operator administration: names, passwords of new operators and the nine rights.
class Tfrmuser : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmuser(QWidget *parent = nullptr);

    QListWidget *operatorList() const { return m_operators; }
    QListWidget *rightList() const { return m_rights; }
    bool editing() const { return m_editing; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Mode { Add, Modify };

    // Reloads the list with its first operator highlighted; showFirst also fills the fields
    // and ticks from it (after 保存 they stay empty).
    void reload(bool showFirst = true);
    void showCurrent();
    void setEditing(bool editing);
    void clearInputs();
    QMap<QString, bool> tickedRights() const;

    void add();
    void modify();
    void remove();
    void saveoperator();
    void cancel();

    QList<Operators::OperatorRow> m_rows;
    Mode m_mode = Mode::Add;
    bool m_editing = false;
    QAction *m_add;
    QAction *m_modify;
    QAction *m_delete;
    QAction *m_save;
    QAction *m_cancel;
    QGroupBox *m_fields;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
    QListWidget *m_operators;
    QListWidget *m_rights;
};
