'use strict';
// The message list of a chat, shared by the reception, chat and history pages. Every
// text that came from a chat (bodies, names, file names, tips) goes into the page as
// text: nothing of a message is ever parsed as HTML, and only http and https addresses
// become links, opened by the desktop.
(function () {
    const {Bridge, Time, Texts} = window.Workbench;
    const T = Texts.text;
    const FIVE_MINUTES = 5 * 60 * 1000;
    const REVOKE_WINDOW = 2 * 60 * 1000;
    const PEER_READ = 0x20;
    // The program's own tips by the name the desktop gives them, and their English words.
    const LOCAL_TIPS = {transferred: 'You transferred the customer to a colleague'};
    // A new page's first rows, in pixels: a row's height before one was laid out, how far
    // they fill past the view; when the rows above them come at the latest.
    const ROW_HEIGHT_GUESS = 48;
    const OVER_THE_VIEW = 48;
    const FILL_ABOVE_LATEST_MS = 100;
    // How long the rows of an emptied list stay painted while the next page is awaited.
    const EMPTIED_SHOWN_MS = 100;
    const TOKENS = /(https?:\/\/[^\s<>"']+|www\.[^\s<>"']+)|#E-([abjns][0-9][0-9])/g;

    // Data attributes are set as attributes: a node's dataset map, once touched, stays
    // with it for as long as it is shown.
    function el(tag, className, text) {
        const node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined && text !== null)
            node.textContent = String(text);
        return node;
    }

    function str(value) {
        return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
    }

    // An http or https address, or ''.
    function webAddress(value) {
        const text = str(value);
        try {
            const url = new URL(text.startsWith('www.') ? 'http://' + text : text);
            return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : '';
        } catch (error) {
            return '';
        }
    }

    function sizeOf(bytes) {
        const n = Number(bytes) || 0;
        if (n >= 1048576)
            return (n / 1048576).toFixed(1) + ' MB';
        if (n >= 1024)
            return Math.round(n / 1024) + ' KB';
        return n + ' B';
    }

    // Text with its links and emoji codes, into the node.
    function appendText(node, value) {
        const text = str(value);
        let at = 0;
        TOKENS.lastIndex = 0;
        for (let match = TOKENS.exec(text); match; match = TOKENS.exec(text)) {
            if (match.index > at)
                node.appendChild(document.createTextNode(text.slice(at, match.index)));
            if (match[1] && webAddress(match[1])) {
                const link = el('a', 'link', match[1]);
                link.href = '#';
                link.setAttribute('data-url', webAddress(match[1]));
                node.appendChild(link);
            } else if (match[2]) {
                // The package carries a picture of every code the picker offers; a code
                // without one stays the text it was written as.
                const code = match[0];
                const face = el('img', 'emoji');
                // A reader says the face's name, not its code.
                face.alt = Workbench.faceName ? Workbench.faceName(code) : code;
                face.onerror = () => face.replaceWith(document.createTextNode(code));
                face.src = 'face/' + match[2] + '.svg';
                node.appendChild(face);
            } else {
                node.appendChild(document.createTextNode(match[0]));
            }
            at = match.index + match[0].length;
        }
        if (at < text.length)
            node.appendChild(document.createTextNode(text.slice(at)));
    }

    // The copy of a picture the workbench keeps (an absolute path it names).
    function keptCopy(path) {
        const text = str(path);
        return text.startsWith('/') ? 'file://' + text.split('/').map(encodeURIComponent).join('/') : '';
    }

    // Shown from the kept copy, which stays when the address has gone; from the address
    // where the copy cannot be read (a file the page may not read, or one removed since).
    function picture(className, url, width, height, kept) {
        const image = el('img', className);
        const address = webAddress(url);
        const copy = keptCopy(kept);
        if (copy && address)
            image.addEventListener('error', () => { image.src = address; }, {once: true});
        if (copy || address)
            image.src = copy || address;
        const w = Number(width) || 120;
        const h = Number(height) || 90;
        const scale = Math.min(1, 200 / w, 200 / h);
        image.width = Math.max(24, Math.round(w * scale));
        image.height = Math.max(24, Math.round(h * scale));
        return image;
    }

    function button(text, action) {
        const node = el('button', 'action', text);
        node.type = 'button';
        node.setAttribute('data-action', action);
        return node;
    }

    // The parts of a bubble for each kind.
    // lookup: the shown message of an id, for what a quote names only by its id.
    function content(m, lookup, nameOf) {
        const body = m.body || {};
        const box = el('div', 'content');
        if (body.reply && typeof body.reply === 'object') {
            const quoted = lookup(str(body.reply.msgId));
            const quote = el('div', 'quote');
            const who = quoted ? nameOf(quoted) : str(body.reply.nickname || (body.reply.uid || {}).pin);
            const text = quoted ? str((quoted.body || {}).content) : str(body.reply.content);
            appendText(quote, (who ? who + ': ' : '') + (text || T('[message]')));
            box.appendChild(quote);
        }
        if (m.b_redpacket_status !== undefined) {
            const data = Array.isArray(body.data) && body.data[0] ? body.data[0] : {};
            const card = el('div', 'card redpacket');
            card.appendChild(el('div', 'card-title', str((data.redpacket || {}).title || data.title) || T('Red packet')));
            card.appendChild(el('div', 'card-text', Number(m.b_redpacket_status) > 0 ? T('Opened') : T('Click to open')));
            card.setAttribute('data-action', 'redpacket');
            box.appendChild(card);
            return {box: box, kind: 'redpacket'};
        }
        switch (str(body.type)) {
        case 'text':
            appendText(box, body.content);
            return {box: box, kind: 'text'};
        case 'image': {
            const image = picture('thumb', body.url, body.width, body.height, m.b_local_url);
            image.alt = T('Picture');
            image.setAttribute('data-action', 'image');
            box.appendChild(image);
            return {box: box, kind: 'image'};
        }
        case 'voice': {
            const voice = button('\u25B6 ' + (Number(body.duration) || 0) + '\u2033', 'voice');
            voice.className = 'voice';
            voice.setAttribute('aria-label', T('Voice message, %1 seconds', Number(body.duration) || 0));
            box.appendChild(voice);
            return {box: box, kind: 'voice'};
        }
        case 'video': {
            const cover = el('div', 'video');
            cover.setAttribute('data-action', 'video');
            const still = cover.appendChild(picture('cover', body.thumbnail, body.thumbWidth, body.thumbHeight,
                m.b_local_url));
            still.alt = T('Video, %1 seconds', Number(body.duration) || 0);
            cover.appendChild(el('span', 'duration', '\u25B6 ' + (Number(body.duration) || 0) + 's'))
                .setAttribute('aria-hidden', 'true');
            box.appendChild(cover);
            return {box: box, kind: 'video'};
        }
        case 'file': {
            const file = el('div', 'file');
            file.appendChild(el('div', 'file-name', str(body.name) || T('File')));
            file.appendChild(el('div', 'file-size', sizeOf(body.size)));
            const actions = el('div', 'file-actions');
            actions.appendChild(button(T('Download'), 'download'));
            actions.appendChild(button(T('Open'), 'open'));
            file.appendChild(actions);
            box.appendChild(file);
            return {box: box, kind: 'file'};
        }
        case 'template2':
        case 'template': {
            const data = body.data && typeof body.data === 'object' ? body.data : {};
            const card = el('div', 'card');
            card.appendChild(el('div', 'card-title', str(data.title || data.name || body.content) || T('Card')));
            const text = str(data.content || data.desc || data.subTitle);
            if (text)
                card.appendChild(el('div', 'card-text', text));
            const url = webAddress(data.url || data.link);
            if (url) {
                card.setAttribute('data-url', url);
                card.classList.add('link');
            }
            box.appendChild(card);
            // An order the customer sent from the order's page: one the agent can urge.
            const order = str((body.template || {}).nativeId) === 'order_card' ? str(data.orderId) : '';
            return {box: box, kind: 'card', card: card, orderId: order};
        }
        default:
            box.appendChild(el('span', 'unsupported', T('[A message this version cannot show]')));
            return {box: box, kind: 'other'};
        }
    }

    // What a reader hears of a part of a row: its texts, a picture's or a face's name, and
    // what a labelled part says of itself; the buttons beside it are stops of their own.
    function readerText(node) {
        let text = '';
        for (const child of node.childNodes) {
            if (child.nodeType === Node.TEXT_NODE) {
                text += child.textContent;
                continue;
            }
            if (child.nodeType !== Node.ELEMENT_NODE || child.getAttribute('aria-hidden') === 'true')
                continue;
            if (child.hasAttribute('aria-label'))
                text += ' ' + child.getAttribute('aria-label') + ' ';
            else if (child.tagName === 'IMG')
                text += child.alt;
            else if (child.tagName !== 'BUTTON')
                text += child.tagName === 'DIV' ? ' ' + readerText(child) + ' ' : readerText(child);
        }
        return text.replace(/\s+/g, ' ').trim();
    }

    function stateOf(m) {
        const status = Number(m.b_status);
        if (status === 2)
            return 'sending';
        if (status === 3)
            return 'failed';
        return (Number(m.b_flag) & PEER_READ) ? 'read' : 'sent';
    }

    const STATE_TEXTS = {sending: T('Sending\u2026'), failed: T('Not sent'), read: T('Read'), sent: T('Unread')};

    // A list in the container. who: {isMine(m), isRobot(m), nameOf(m), and optionally
    // decorate(node, m) for each bubble's row as it is made}; own: the page's
    // requests by action, where they differ from the reception's.
    function create(container, who, own) {
        const byId = new Map();
        let order = [];
        const menu = el('div', 'menu');
        menu.setAttribute('role', 'menu');
        menu.hidden = true;
        // A list whose items are the messages, walked by the keys: Tab reaches the item the
        // keyboard was last on (the newest at first), Up, Down, Home and End move among them,
        // Return does what a click on the message does, and the Menu key opens its menu. What
        // comes into the list is told as a live region's additions.
        container.setAttribute('role', 'list');
        container.setAttribute('aria-live', 'polite');
        container.setAttribute('aria-relevant', 'additions');
        if (!container.hasAttribute('aria-label'))
            container.setAttribute('aria-label', T('Messages'));
        let current = '';
        document.body.appendChild(menu);
        // What changes in a row already there, a send that failed, the log does not say:
        // this region does, out of sight.
        const status = el('div', 'reader-status');
        status.setAttribute('role', 'status');
        status.setAttribute('aria-live', 'polite');
        document.body.appendChild(status);

        function row(m, firstOfDay) {
            const mine = who.isMine(m);
            if (Number(m.revokeFlag) === 1) {
                const tip = el('div', 'row tip revoked');
                tip.setAttribute('data-id', str(m.id));
                tip.setAttribute('data-kind', 'revoked');
                tip.setAttribute('data-side', 'tip');
                const text = str(m.revokeTips) || T(mine ? 'You revoked a message' : 'The customer revoked a message');
                tip.appendChild(el('span', 'tip-text', text));
                if (mine && Number(m.revokeTimestamp) === 1 && str((m.body || {}).content) && requests.reedit)
                    tip.appendChild(button(T('Re-edit'), 'reedit'));
                return item(tip, m, text);
            }
            if (str((m.body || {}).type) === 'sys') {
                const tip = el('div', 'row tip');
                tip.setAttribute('data-id', str(m.id));
                tip.setAttribute('data-kind', 'system');
                tip.setAttribute('data-side', 'tip');
                const text = tip.appendChild(el('span', 'tip-text'));
                // The program's own tips come by what they mean, told in the page's language.
                const own = LOCAL_TIPS[str((m.body || {}).localTip)];
                appendText(text, own ? T(own) : (m.body || {}).content);
                return item(tip, m, readerText(text));
            }
            const robot = who.isRobot(m);
            const side = mine || robot ? 'right' : 'left';
            const node = el('div', 'row ' + side + (robot ? ' robot' : ''));
            node.setAttribute('data-id', str(m.id));
            node.setAttribute('data-side', side);
            const name = who.nameOf(m);
            // The avatar's letter says nothing the name does not.
            const avatar = el('div', 'avatar', (name || '?').slice(0, 1).toUpperCase());
            avatar.setAttribute('aria-hidden', 'true');
            const main = el('div', 'main');
            const label = main.appendChild(el('div', 'name', name));
            if (!mine && requests.member) {
                label.classList.add('member');
                label.setAttribute('data-action', 'member');
                label.setAttribute('role', 'button');
            }
            const made = content(m, (id) => list.message(id), who.nameOf);
            node.setAttribute('data-kind', made.kind);
            if (made.orderId && !mine && requests.urge) {
                const actions = made.card.appendChild(el('div', 'card-actions'));
                actions.appendChild(button(T('Urge'), 'urge'));
            }
            const bubble = el('div', 'bubble');
            bubble.appendChild(made.box);
            main.appendChild(bubble);
            let said = readerText(made.box);
            if (mine) {
                const state = stateOf(m);
                node.setAttribute('data-state', state);
                const line = el('div', 'state ' + state, STATE_TEXTS[state]);
                if (state === 'failed' && requests.resend)
                    line.appendChild(button(T('Resend'), 'resend'));
                main.appendChild(line);
                said += ', ' + STATE_TEXTS[state];
            }
            node.appendChild(avatar);
            node.appendChild(main);
            if (who.decorate)
                who.decorate(node, m);
            const ts = Number(m.timestamp) || 0;
            return item(node, m, T('%1 at %2: %3', name || T(mine ? 'You' : 'Customer'),
                (firstOfDay ? Time.dayOf(ts) + ' ' : '') + Time.timeOf(ts), said));
        }

        // A row as an item of the list: named by what a reader says of it, and the keyboard's
        // stop when it is the current one.
        function item(node, m, said) {
            node.setAttribute('role', 'listitem');
            node.setAttribute('aria-label', said);
            node.tabIndex = str(m.id) === current ? 0 : -1;
            return node;
        }

        function separators(m, previous) {
            const ts = Number(m.timestamp) || 0;
            const before = previous ? Number(previous.timestamp) || 0 : 0;
            // The lines are for the eye: each item says its own time, the first of a day its day.
            const line = (kind, text) => {
                const node = el('div', kind, text);
                node.setAttribute('aria-hidden', 'true');
                return node;
            };
            if (!previous || Time.dayOf(ts) !== Time.dayOf(before))
                return [line('day', Time.dayOf(ts)), line('time', Time.timeOf(ts))];
            return ts - before > FIVE_MINUTES ? [line('time', Time.timeOf(ts))] : [];
        }

        // The rows of order[from, to) with their day and time lines, as they stand in the
        // whole list.
        function rowsOf(from, to) {
            const fragment = document.createDocumentFragment();
            let previous = from > 0 ? byId.get(order[from - 1]).m : null;
            for (let i = from; i < to; ++i) {
                const entry = byId.get(order[i]);
                const lines = separators(entry.m, previous);
                for (const line of lines)
                    fragment.appendChild(line);
                entry.firstOfDay = lines.length === 2;
                entry.node = row(entry.m, entry.firstOfDay);
                fragment.appendChild(entry.node);
                previous = entry.m;
            }
            return fragment;
        }

        // The rows above the view of a page just shown, not made yet: order[0, above.count).
        const above = {count: 0, frame: 0, timer: 0, latest: 0};
        function dropAbove() {
            cancelAnimationFrame(above.frame);
            clearTimeout(above.timer);
            clearTimeout(above.latest);
            above.count = 0;
        }
        // They come above the rows in view, which stay where they are.
        function fillAbove() {
            const count = above.count;
            dropAbove();
            if (!count)
                return;
            const fromBottom = container.scrollHeight - container.scrollTop;
            container.insertBefore(rowsOf(0, count), container.firstChild);
            container.scrollTop = container.scrollHeight - fromBottom;
            placeStop(false);
        }

        // The rows of a list emptied, left painted until its next rows replace them or a
        // moment has passed: a switch to another chat paints no empty list between the two.
        const emptied = {nodes: [], timer: 0};
        function leaveShown() {
            clearTimeout(emptied.timer);
            emptied.nodes = Array.from(container.childNodes);
            if (emptied.nodes.length)
                emptied.timer = setTimeout(dropShown, EMPTIED_SHOWN_MS);
        }
        function dropShown() {
            for (const node of forgetShown())
                node.remove();
        }
        // Forgets them, for a caller that empties the whole list: one removal of every row
        // there, not one for each.
        function forgetShown() {
            clearTimeout(emptied.timer);
            const nodes = emptied.nodes;
            emptied.nodes = [];
            return nodes;
        }

        // The whole list anew; the scroll position stays (a caller moves it on purpose).
        function render() {
            const keyboard = keyboardInList();
            dropShown();
            dropAbove();
            const keep = container.scrollTop;
            const fragment = rowsOf(0, order.length);
            container.textContent = '';
            container.appendChild(fragment);
            container.scrollTop = keep;
            placeStop(keyboard);
        }

        // Whether the keyboard is on the list (on a row or a button of one), which it stays
        // on when the rows are made anew. The page keeps its active element when the
        // keyboard goes to the program's own controls (the input box): the list has the
        // keyboard only while the page has it, and a row focused otherwise would take the
        // reader to a message the agent left.
        let keyboardStays = false;
        function keyboardInList() {
            return document.hasFocus() &&
                (keyboardStays || (container.contains(document.activeElement) && document.activeElement !== container));
        }
        // The one row Tab stops at: the current one while it is shown, else the newest; the
        // keyboard is put on it where it was on the list.
        function placeStop(focus) {
            keyboardStays = false;
            const shown = (id) => {
                const entry = byId.get(id);
                return entry && entry.node && entry.node.isConnected ? entry.node : null;
            };
            let stop = current ? shown(current) : null;
            for (let i = order.length - 1; i >= 0 && !stop; --i)
                stop = shown(order[i]);
            for (const node of container.querySelectorAll('.row[tabindex="0"]'))
                if (node !== stop)
                    node.tabIndex = -1;
            if (!stop)
                return;
            stop.tabIndex = 0;
            if (focus)
                stop.focus({preventScroll: true});
        }

        // The list anew, scrolled to its newest message. Only the rows in view are laid out
        // before the chat is painted: made from the newest up until they fill the view and
        // a little over (so the view does not stand at the top, where scrolling asks for
        // older messages); the rest come above them once that frame is out.
        let rowHeight = ROW_HEIGHT_GUESS;
        function renderNewest() {
            const keyboard = keyboardInList();
            forgetShown();
            dropAbove();
            container.textContent = '';
            // A list not laid out (hidden) has no view to fill: all of it at once.
            const wanted = container.clientHeight ? container.clientHeight + OVER_THE_VIEW : Infinity;
            let from = order.length;
            let span = 0;
            while (from > 0 && span < wanted) {
                const to = from;
                from = Math.max(0, from - Math.ceil((wanted - span) / rowHeight));
                container.insertBefore(rowsOf(from, to), container.firstChild);
                const last = container.lastElementChild;
                span = last.offsetTop + last.offsetHeight - container.firstElementChild.offsetTop;
                if (span > 0)
                    rowHeight = Math.max(ROW_HEIGHT_GUESS / 2, span / (order.length - from));
            }
            container.scrollTop = container.scrollHeight;
            placeStop(keyboard);
            if (!from)
                return;
            above.count = from;
            above.frame = requestAnimationFrame(() => {
                above.timer = setTimeout(fillAbove, 0);
            });
            // A page not painted (hidden) has no frames.
            above.latest = setTimeout(fillAbove, FILL_ABOVE_LATEST_MS);
        }

        // The shown row of the message, made first if it was not yet.
        function nodeOf(id) {
            fillAbove();
            const entry = byId.get(str(id));
            return entry && entry.node && entry.node.isConnected ? entry.node : null;
        }

        function take(messages) {
            const fresh = [];
            for (const m of Array.isArray(messages) ? messages : []) {
                if (!m || typeof m !== 'object' || !str(m.id))
                    continue;
                const id = str(m.id);
                if (!byId.has(id))
                    fresh.push(id);
                byId.set(id, {m: m, node: byId.has(id) ? byId.get(id).node : null});
            }
            return fresh;
        }

        function sortOrder() {
            order.sort((a, b) => (Number(byId.get(a).m.timestamp) || 0) - (Number(byId.get(b).m.timestamp) || 0));
        }

        function atBottom() {
            return container.scrollHeight - container.scrollTop - container.clientHeight < 40;
        }

        const list = {
            // The message as the desktop takes it for a report or a choice.
            chosen: (m) => chosen(m),
            reset(messages) {
                byId.clear();
                order = [];
                order = take(messages);
                sortOrder();
                renderNewest();
            },
            append(messages) {
                dropShown();
                const wasAtBottom = atBottom();
                const before = order;
                const fresh = take(messages);
                // What the agent sends comes into view, wherever the list was scrolled to;
                // another's message moves the view only when it stood at the bottom.
                const follow = wasAtBottom || fresh.some((id) => who.isMine(byId.get(id).m));
                order = order.concat(fresh);
                sortOrder();
                if (order.length > before.length && before.every((id, i) => order[i] === id)) {
                    // Newer than all shown, as a message that comes: only its rows are added,
                    // the live region's additions.
                    container.appendChild(rowsOf(before.length, order.length));
                    placeStop(false);
                } else {
                    render();
                }
                if (follow)
                    container.scrollTop = container.scrollHeight;
            },
            // Older messages above; what was in view stays where it was.
            prepend(messages) {
                dropShown();
                const fromBottom = container.scrollHeight - container.scrollTop;
                order = take(messages).concat(order);
                sortOrder();
                render();
                container.scrollTop = container.scrollHeight - fromBottom;
            },
            // A page of a pull: the first one shown, a later one above; false when it
            // held none, as at the beginning of the conversation.
            takePage(messages) {
                const page = Array.isArray(messages) ? messages : [];
                if (!page.length)
                    return false;
                if (order.length)
                    list.prepend(page);
                else
                    list.reset(page);
                return true;
            },
            update(messages) {
                for (const m of Array.isArray(messages) ? messages : []) {
                    const entry = m && byId.get(str(m.id));
                    if (!entry)
                        continue;
                    const was = stateOf(entry.m);
                    entry.m = Object.assign({}, entry.m, m);
                    if (who.isMine(entry.m) && was !== 'failed' && stateOf(entry.m) === 'failed')
                        status.textContent = T('A message was not sent');
                    const node = row(entry.m, entry.firstOfDay);
                    const focused = entry.node && document.hasFocus() && entry.node.contains(document.activeElement);
                    if (entry.node && entry.node.parentNode)
                        entry.node.parentNode.replaceChild(node, entry.node);
                    entry.node = node;
                    if (focused)
                        node.focus({preventScroll: true});
                }
            },
            remove(ids) {
                for (const id of Array.isArray(ids) ? ids : [])
                    byId.delete(str(id));
                order = order.filter((id) => byId.has(id));
                render();
            },
            clear() {
                // The next chat's rows take the keyboard where this chat's had it.
                keyboardStays = keyboardInList();
                current = '';
                dropAbove();
                byId.clear();
                order = [];
                leaveShown();
            },
            oldest() {
                return order.length ? byId.get(order[0]).m : null;
            },
            message(id) {
                const entry = byId.get(str(id));
                return entry ? entry.m : null;
            },
            node: nodeOf,
            size() {
                return order.length;
            },
        };

        function messageOf(node) {
            const line = node.closest('.row');
            return line ? list.message(line.dataset.id) : null;
        }

        function textOf(m) {
            return str((m.body || {}).content);
        }

        // What a click on a part of a bubble asks of the desktop: the reception's
        // requests, each replaced (or, as null, taken away) by the page's own.
        const requests = Object.assign({
            image: (m) => Bridge.send('show_image', {url: webAddress((m.body || {}).url), id: str(m.id)}),
            // Media types: 1 picture, 2 video, 3 voice.
            voice: (m) => Bridge.send('play_media', {id: str(m.id), type: 3, localUrl: str(m.b_local_url)}),
            video: (m) => Bridge.send('play_media', {id: str(m.id), type: 2, localUrl: str(m.b_local_url)}),
            download: (m) => Bridge.send('download', {file: webAddress((m.body || {}).url), name: str((m.body || {}).name),
                id: str(m.id), type: 'file', source: Bridge.page}),
            open: (m) => Bridge.send('open_file', {url: str(m.b_local_url), type: 1}),
            resend: (m) => Bridge.send('resend_msg', {id: [str(m.id)]}),
            reedit: (m) => Bridge.send('reedit_msg', {content: textOf(m)}),
            redpacket: (m) => Bridge.send('open_redpacket', {msgId: str(m.id), content: textOf(m),
                type: str((m.body || {}).type), chatinfo: (m.body || {}).chatinfo || {}}),
            copy: (m) => Bridge.send('copy_to_clipboard', {content: textOf(m), type: 1, localUrl: str(m.b_local_url)}),
            quote: (m) => Bridge.send('quote_msg', {pin: str((m.from || {}).pin), app: str((m.from || {}).app),
                nickname: who.nameOf(m), userName: who.nameOf(m), id: str(m.id), type: str((m.body || {}).type),
                content: textOf(m)}),
            revoke: (m) => Bridge.send('revoke_msg', {id: [str(m.id)]}),
            // The desktop asks the order system for its urge form of the order.
            urge: (m) => Bridge.send('urge_order_send', {msgID: str(m.id), cApp: str((m.from || {}).app),
                cPin: str((m.from || {}).pin), actionCode: 'urge_order',
                param: JSON.stringify({orderId: str(((m.body || {}).data || {}).orderId)})}),
            report: (m) => Bridge.send('msg_tipoff', chosen(m)),
            todo: (m) => Bridge.send('create_todo', {app: str((m.from || {}).app), pin: str((m.from || {}).pin),
                id: str(m.id), type: str((m.body || {}).type), content: textOf(m)}),
            copyImage: (m) => Bridge.send('copy_image', {localUrl: str(m.b_local_url)}),
            save: (m) => Bridge.send('save_file', {id: str(m.id), name: str((m.body || {}).name),
                fileType: str((m.body || {}).fileType), type: str((m.body || {}).type), url: webAddress((m.body || {}).url)}),
        }, own || {});

        // A message as the desktop takes it for a report or a choice.
        function chosen(m) {
            const body = m.body || {};
            return {msgId: str(m.id), id: str(m.id), data: JSON.stringify(body), pin: str((m.from || {}).pin),
                app: str((m.from || {}).app), sid: str((body.chatinfo || {}).sid), time: Number(m.timestamp) || 0,
                url: webAddress(body.url), name: str(body.name), fileType: str(body.fileType)};
        }

        function act(action, m) {
            const request = requests[action];
            return request ? request(m) : '';
        }

        function menuItems(m) {
            return menuOffers(m).filter(([action]) => Boolean(requests[action]));
        }
        function menuOffers(m) {
            const items = [];
            const kind = str((m.body || {}).type);
            const mine = who.isMine(m);
            if (kind === 'text')
                items.push(['copy', T('Copy')], ['quote', T('Quote')]);
            if (kind === 'image' && str(m.b_local_url))
                items.push(['copyImage', T('Copy')]);
            if (!mine && kind === 'text')
                items.push(['todo', T('Create to-do')]);
            if (!mine)
                items.push(['report', T('Report')]);
            items.push(['choose', T('Choose more')]);
            const age = (window.Workbench.now ? window.Workbench.now() : Date.now()) - (Number(m.timestamp) || 0);
            if (mine && Number(m.b_status) === 1 && Number(m.revokeFlag) !== 1 && age < REVOKE_WINDOW)
                items.push(['revoke', T('Revoke')]);
            if (mine && Number(m.b_status) === 3)
                items.push(['resend', T('Resend')]);
            if (kind === 'file' || kind === 'image')
                items.push(['save', T('Save as')]);
            return items;
        }

        // The row whose menu is open from the keyboard, which takes the keyboard back.
        let menuRow = null;
        function hideMenu() {
            const back = menuRow && menu.contains(document.activeElement) ? menuRow : null;
            menuRow = null;
            menu.hidden = true;
            menu.textContent = '';
            if (back && back.isConnected)
                back.focus({preventScroll: true});
        }

        // The message's menu at the point; from the keys, at its bubble, with the keyboard
        // on its first item.
        function openMenu(m, x, y, byKey) {
            hideMenu();
            if (!m || Number(m.revokeFlag) === 1)
                return;
            for (const [action, text] of menuItems(m)) {
                const entry = el('div', 'menu-item', text);
                entry.setAttribute('role', 'menuitem');
                entry.setAttribute('data-menu', action);
                entry.tabIndex = -1;
                entry.addEventListener('click', () => {
                    hideMenu();
                    act(action, m);
                });
                menu.appendChild(entry);
            }
            if (!menu.childNodes.length)
                return;
            menu.style.left = Math.max(0, Math.min(x, window.innerWidth - 120)) + 'px';
            menu.style.top = Math.max(0, Math.min(y, window.innerHeight - 30 * menu.childNodes.length)) + 'px';
            menu.hidden = false;
            if (byKey) {
                menuRow = nodeOf(m.id);
                menu.firstChild.focus();
            }
        }
        menu.addEventListener('keydown', (event) => {
            const items = Array.from(menu.childNodes);
            const at = items.indexOf(document.activeElement);
            if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                const step = event.key === 'ArrowDown' ? 1 : items.length - 1;
                items[(Math.max(at, 0) + step) % items.length].focus();
            } else if (event.key === 'Home' || event.key === 'End') {
                items[event.key === 'Home' ? 0 : items.length - 1].focus();
            } else if ((event.key === 'Enter' || event.key === ' ') && at >= 0) {
                const row = menuRow;
                menuRow = null;
                if (row && row.isConnected)
                    row.focus({preventScroll: true});
                items[at].click();
            } else if (event.key === 'Escape' || event.key === 'Tab') {
                hideMenu();
            } else {
                return;
            }
            event.preventDefault();
            event.stopPropagation();
        });

        // What a click on the part does; a message's own click is its first part that acts.
        function click(target) {
            const link = target.closest('[data-url]');
            const m = messageOf(target);
            if (link) {
                Bridge.send('open_url', {url: link.dataset.url});
                return true;
            }
            const action = target.closest('[data-action]');
            if (action && m)
                act(action.dataset.action, m);
            return Boolean(action && m);
        }
        container.addEventListener('click', (event) => {
            if (click(event.target))
                event.preventDefault();
        });
        container.addEventListener('contextmenu', (event) => {
            event.preventDefault();
            // The menu the key opened stays where it is.
            if (menuRow && !menu.hidden)
                return;
            openMenu(messageOf(event.target), event.clientX, event.clientY, false);
        });
        document.addEventListener('click', (event) => {
            if (!menu.contains(event.target))
                hideMenu();
        });
        // Escape closes the menu wherever the keyboard is: the pointer's menu leaves it on
        // the row or the page, and the key goes no further (in the chat it would end it).
        document.addEventListener('keydown', (event) => {
            if (event.key !== 'Escape' || menu.hidden || menu.contains(event.target))
                return;
            hideMenu();
            event.preventDefault();
            event.stopPropagation();
        }, true);

        // The rows that are messages, in the order the list shows them.
        function neighbour(node, forward) {
            for (let at = forward ? node.nextElementSibling : node.previousElementSibling; at;
                at = forward ? at.nextElementSibling : at.previousElementSibling) {
                if (at.matches('.row[data-id]'))
                    return at;
            }
            return null;
        }
        function moveTo(node) {
            if (!node)
                return;
            current = node.dataset.id;
            placeStop(false);
            node.focus();
        }
        container.addEventListener('focusin', (event) => {
            const node = event.target.closest('.row[data-id]');
            if (node && node.dataset.id !== current) {
                current = node.dataset.id;
                placeStop(false);
            }
        });
        container.addEventListener('keydown', (event) => {
            const node = event.target.closest('.row[data-id]');
            if (!node || event.altKey || event.ctrlKey || event.metaKey)
                return;
            if (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey)) {
                const bubble = (node.querySelector('.bubble') || node).getBoundingClientRect();
                openMenu(messageOf(node), bubble.left + 8, bubble.bottom, true);
            } else if (event.target !== node || event.shiftKey) {
                return;
            } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                // Above the first row made yet, the rest are made first.
                if (event.key === 'ArrowUp' && !neighbour(node, false))
                    fillAbove();
                moveTo(neighbour(node, event.key === 'ArrowDown'));
            } else if (event.key === 'Home' || event.key === 'End') {
                if (event.key === 'Home')
                    fillAbove();
                const rows = container.querySelectorAll('.row[data-id]');
                moveTo(rows[event.key === 'Home' ? 0 : rows.length - 1]);
            } else if (event.key === 'Enter') {
                const part = node.querySelector('.bubble [data-action], .bubble [data-url]');
                if (part)
                    click(part);
            } else {
                return;
            }
            event.preventDefault();
        });
        return list;
    }

    window.Workbench.MessageList = {create: create, appendText: appendText, webAddress: webAddress, el: el};
})();

// The agent's chat font, as the desktop pushes it with "update_user": the size and
// weight of every bubble, the colours of the customer's and of the agent's (the agent's
// own text colour where the push names no chat colours). Each push replaces the last;
// what it leaves out, or holds in a form the page does not take, goes back to the list's
// own style.
(function () {
    const COLOUR = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
    function colour(value) {
        return typeof value === 'string' && COLOUR.test(value) ? value : '';
    }
    function applyFont(font) {
        const f = font && typeof font === 'object' ? font : {};
        const root = document.documentElement.style;
        // A property is touched only when it changes: the same font pushed again (as at
        // every switch of chats) restyles nothing.
        const set = (name, value) => {
            if (root.getPropertyValue(name) === value)
                return;
            if (value)
                root.setProperty(name, value);
            else
                root.removeProperty(name);
        };
        const size = Number(f.fontSize);
        set('--chat-font-size', size >= 8 && size <= 72 ? Math.round(size) + 'px' : '');
        set('--chat-font-weight', f.fontBold === true ? 'bold' : '');
        set('--chat-customer-color', colour(f.fontCustomerZaved));
        set('--chat-agent-color', colour(f.fontWaiterZaved) || colour(f.fontZaved));
    }
    window.Workbench.MessageList.applyFont = applyFont;
})();
