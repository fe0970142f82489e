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

  private:
    void CheckFrame();

    bool m_unloading = false;
    QMargins m_frame;
    QTimer m_frameWatch; // the frame arrives some time after the window is mapped
    int m_frameChecks = 0;
};

template <class T> class FormRef
{
  public:
    static T *get()
    {
        if (!loaded()) {
            s_form = new T;
            s_form->Load();
        }
        return s_form;
    }
    static bool loaded() { return s_form && !s_form->isUnloading(); }
    // Nothing happens when it is not loaded. Returns true when it is gone afterwards.
    static bool unload() { return !loaded() || s_form->Unload(); }

  private:
    inline static QPointer<T> s_form;
};
