#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class TNavigatorPlace;
class TSamplesDatabase;

// The dialogs that name something in the library share one pattern: a prompt
// and an edit box (a rename also shows the original name), checks that run when
// the user confirms, and for some a library write. A failed check focuses the
// box, warns, and keeps the dialog open with the user's text.
class TNameForm : public QDialog {
    Q_OBJECT
public:
    // The edit box's text without surrounding blanks.
    QString Name() const;

    QLabel* lblOriginalName = nullptr; // renames only
    QLineEdit* edtOriginalName = nullptr;
    QLabel* lblName;
    QLineEdit* edtName;

public Q_SLOTS:
    void accept() override;

protected:
    struct TCheck {
        std::function<bool(const QString& name)> Fails;
        QString Message;
    };

    TNameForm(const QString& caption, const QString& prompt, const QString& helpKeyword, const QString& name,
              QWidget* parent);
    // Shows the original name above the new one, as a rename does.
    void ShowOriginalName(const QString& prompt);

    std::vector<TCheck> FChecks;
    std::function<void(const QString& name)> FWrite; // after the checks pass
};

class TGroupForm : public TNameForm {
    Q_OBJECT
public:
    // A new group's name (name empty) or a group's new name.
    static bool Execute(QString& name, QWidget* parent = nullptr);
    TGroupForm(const QString& name, QWidget* parent);
};

class TRenameTagForm : public TNameForm {
    Q_OBJECT
public:
    static bool Execute(TSamplesDatabase& db, QString& tagName, QWidget* parent = nullptr);
    TRenameTagForm(TSamplesDatabase& db, const QString& tagName, QWidget* parent);
};

class TRenameTagCategoryForm : public TNameForm {
    Q_OBJECT
public:
    static bool Execute(TSamplesDatabase& db, QString& tagCategoryName, QWidget* parent = nullptr);
    TRenameTagCategoryForm(TSamplesDatabase& db, const QString& tagCategoryName, QWidget* parent);
};

class TNewTagForm : public TNameForm {
    Q_OBJECT
public:
    // Adds a tag to the category; tagID is the new tag's.
    static bool Execute(TSamplesDatabase& db, int tagCategoryID, int& tagID, QWidget* parent = nullptr);
    TNewTagForm(TSamplesDatabase& db, int tagCategoryID, QWidget* parent);

    int TagID() const { return FTagID; }

private:
    int FTagID = 0;
};

class TNewTagCategoryForm : public TNameForm {
    Q_OBJECT
public:
    static bool Execute(TSamplesDatabase& db, int& tagCategoryID, QWidget* parent = nullptr);
    TNewTagCategoryForm(TSamplesDatabase& db, QWidget* parent);

    int TagCategoryID() const { return FTagCategoryID; }

private:
    int FTagCategoryID = 0;
};

class TNewBookmarkForm : public TNameForm {
    Q_OBJECT
public:
    // Bookmarks the navigator place; its name starts as the place's path.
    static bool Execute(TSamplesDatabase& db, const TNavigatorPlace& place, QWidget* parent = nullptr);
    TNewBookmarkForm(TSamplesDatabase& db, const TNavigatorPlace& place, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FLeadingFolders; // the suggested name up to its last step
};
