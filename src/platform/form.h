#pragma once
// A window of the program as its forms behave: loaded at the first reference through
// FormRef<T>::get() (Load runs, the window stays hidden), Show makes it visible and active,
// Unload may be refused by QueryUnload and destroys the widget. Activate and Deactivate
// come from the window system's activation events.
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class Form : public QWidget
{
  public:
    explicit Form(Qt::WindowFlags flags = Qt::Window);

    // Visible, raised and active, also back from minimised: Activate follows, also when it
    // was open already.
    virtual void Show();
    // Asks the form to unload; false when its QueryUnload refused.
    bool Unload();
    bool isUnloading() const { return m_unloading; }

    // Load code; FormRef runs it once, right after construction.
    virtual void Load() {}

  protected:
    virtual bool QueryUnload() { return true; } // false refuses the unload
    virtual void UnloadHandler() {}             // runs once the unload is certain
    virtual void Activate() {}
    virtual void Deactivate() {}
    // The window manager has framed the window (or changed its frame): placement that
    // counts the frame runs again. Without a window manager this never comes.
    virtual void Framed() {}

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The context-menu key and Shift+F10 open the window's pop-up menu, also while a text
    // box has the focus; the function opens it at the window's focus point.
    void SetPopupKeys(const std::function<void()> &open);
    // Gives each control its program name as objectName, so that it can be found by it
    // (the controls themselves stay private to their window).
    static void NameControls(std::initializer_list<std::pair<QObject *, const char *>> controls);

  private:
    void CheckFrame();

    bool m_unloading = false;
    QMargins m_frame;
    QTimer m_frameWatch; // the frame arrives some time after the window is mapped
    int m_frameChecks = 0;
};

// The start-up wiring gives each form its maker once; the maker hands the form what it
// shares with the others.
template <class T> class FormRef
{
  public:
    static T *get()
    {
        if (!loaded()) {
            if (!maker())
                qFatal("A window was referred to before the start-up wiring.");
            s_form = maker()();
            s_form->Load();
        }
        return s_form;
    }
    static void setMaker(std::function<T *()> make) { maker() = std::move(make); }
    static bool loaded() { return s_form && !s_form->isUnloading(); }
    // Nothing happens when it is not loaded. Returns true when it is gone afterwards.
    static bool unload() { return !loaded() || s_form->Unload(); }

  private:
    // In a function, so that wiring done while statics are made finds it made already.
    static std::function<T *()> &maker()
    {
        static std::function<T *()> make;
        return make;
    }
    inline static QPointer<T> s_form;
};
