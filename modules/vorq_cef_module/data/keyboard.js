// Injected into a view's page at document creation, before the page's own scripts. The
// engine tells readers its page's focus (the document when nothing in it has it) has the
// keyboard while the keyboard is in one of the program's own controls too: a reader would
// find the keyboard in two places at once. While the page has not the keyboard its focus
// rests on a node hidden from readers, and goes back to where it was when the keyboard
// comes, unless Tab or Shift+Tab brought it: the engine then puts the focus on the page's
// first or last stop itself, and the element left would be heard on the way. The view
// tells how the keyboard came (vorqKeyboardCame) as it comes and that it left
// (vorqKeyboardLeft) as it goes. Its words reach the page in the order said, but apart from
// the engine's focus, blur and activation, before or after them: what it said last holds
// until it says otherwise, and the page may come to have the keyboard with no event to tell
// it (its activation comes apart from its focus). The top frame's alone: a frame cannot
// tell the keyboard leaving the page from the keyboard going to another of its frames,
// where a focus taken back would hold it.
(function () {
    'use strict';
    var focus = HTMLElement.prototype.focus;
    var blur = HTMLElement.prototype.blur;
    var hasFocus = Document.prototype.hasFocus;
    var addListener = window.addEventListener;
    var later = window.setTimeout;
    // How often the page looks again whether it has the keyboard the view says it has.
    var lookAgainMs = 50;
    var rest = null;
    var left = null;
    // The view's last word: the keyboard came by Tab or Shift+Tab (true), came another way
    // (false), or left (null).
    var byTab = null;
    var looking = false;

    function away() {
        var root = document.body || document.documentElement;
        if (!root)
            return;
        if (!rest) {
            rest = document.createElement('span');
            rest.tabIndex = -1;
            rest.setAttribute('aria-hidden', 'true');
            // Out of the page's flow and of sight.
            rest.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;overflow:hidden;outline:none';
            // A key the resting focus gets: the page has the keyboard before the view's word
            // that it came (the engine's keys overtake it). The key goes on where the focus
            // was left, or by Tab from the page's start; without the keyboard the page rests
            // again after it.
            addListener.call(rest, 'keydown', function () {
                if (byTab === true)
                    blur.call(rest);
                else
                    comeBack();
                if (!hasFocus.call(document))
                    later.call(window, awayIfLeft, 0);
            }, true);
        }
        if (!rest.isConnected)
            root.appendChild(rest);
        var was = document.activeElement;
        if (was === rest)
            return;
        left = was && was !== document.body && was !== document.documentElement ? was : null;
        focus.call(rest, {preventScroll: true});
    }

    // The focus back from its rest: where it was left, else on nothing.
    function comeBack() {
        var was = left;
        left = null;
        if (was && was.isConnected)
            focus.call(was, {preventScroll: true});
        else
            blur.call(rest);
    }

    // Once the blur has settled: the keyboard may have gone into one of the page's frames.
    function awayIfLeft() {
        if (!hasFocus.call(document))
            away();
    }
    addListener.call(window, 'blur', function (event) {
        if (event.target === window)
            later.call(window, awayIfLeft, 0);
    });
    // The focus resting while the view says the keyboard came another way than by Tab:
    // back where it was once the page has the keyboard. By Tab the engine takes the focus to
    // the page's first or last stop; a click in the page took it already.
    function arrived() {
        if (byTab !== false || !rest || document.activeElement !== rest)
            return;
        if (!hasFocus.call(document)) {
            if (!looking) {
                looking = true;
                later.call(window, function () {
                    looking = false;
                    arrived();
                }, lookAgainMs);
            }
            return;
        }
        comeBack();
    }
    addListener.call(window, 'focus', function (event) {
        if (event.target === window)
            arrived();
    });
    window.vorqKeyboardCame = function (tabbed) {
        byTab = !!tabbed;
        arrived();
    };
    window.vorqKeyboardLeft = function () {
        byTab = null;
    };
    // A page opens without the keyboard: its document would say it has it.
    addListener.call(document, 'DOMContentLoaded', awayIfLeft);
    addListener.call(window, 'load', awayIfLeft);
})();
