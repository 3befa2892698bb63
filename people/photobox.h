#pragma once

#include <QGroupBox>
#include <optional>

class QLabel;
class QPushButton;

// The photo of a customer or member. The picture file stays where it is; the row keeps its
// path. A path chosen with "选择照片" is pending until the row is stored and stays pending
// for the next new row; "清空照片" empties the row's path and drops the pending choice, so
// that the pending path is either a chosen one or unchanged.
class PhotoBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit PhotoBox(const QString &caption, QWidget *parent = nullptr);

    // The row's 照片路径 as loaded (edit) or emptied (new row); shows it unless a chosen
    // path is pending.
    void setRowPath(const QString &path);
    // What the row's 照片路径 becomes on store: the chosen path, or the row's own.
    QString storedPath() const { return m_pending.value_or(m_rowPath); }
    bool hasPendingPath() const { return m_pending.has_value(); }
    // True while a picture (rather than the "无" label) is shown.
    bool showsPicture() const { return m_showsPicture; }

    // "选择照片" with its file already picked: the trimmed path becomes pending and is shown.
    void choose(const QString &path);
    // "清空照片".
    void clearPhoto();

private:
    void showFile(const QString &path);

    QLabel *m_picture;
    QPushButton *m_choose;
    QPushButton *m_clear;
    QString m_rowPath;
    std::optional<QString> m_pending;
    bool m_showsPicture = false;
};
