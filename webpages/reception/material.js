'use strict';
// The shop's material space: its pictures or videos, asked of the desktop a page at a
// time; the agent chooses some and sends them into the consultation the dialog is for.
(function () {
    if (document.documentElement.dataset.mode !== 'materialSpace')
        return;
    const {Bridge, MessageList, Texts} = window.Workbench;
    const T = Texts.text;
    const {el, webAddress} = MessageList;
    const PAGE_SIZE = 30;
    const MAX_ITEMS = 600;
    const category = new URLSearchParams(location.search).get('category') === 'video' ? 'video' : 'image';
    const words = category === 'video'
        ? {one: 'video', many: 'videos', none: T('No videos in the material space yet')}
        : {one: 'picture', many: 'pictures', none: T('No pictures in the material space yet')};
    // asking: the message id of the query on its way ('' for none); an answer of another
    // id is an older query's and is dropped.
    const state = {items: [], urls: new Set(), chosen: new Set(), page: 0, more: false, asking: '', askingPage: 0,
        asked: 0};
    const root = document.getElementById('material');
    const grid = document.getElementById('materialGrid');
    const status = document.getElementById('materialStatus');
    const retry = document.getElementById('materialRetry');
    const count = document.getElementById('materialCount');
    const send = document.getElementById('materialSend');
    root.hidden = false;
    document.title = T('Material Space');

    function number(value) {
        const n = Number(value);
        return Number.isFinite(n) && n > 0 ? Math.round(n) : 0;
    }
    // An entry of the answer as the page keeps it; null for one without a web address.
    function itemOf(raw) {
        const entry = typeof raw === 'string' ? {url: raw} : raw && typeof raw === 'object' ? raw : null;
        if (!entry)
            return null;
        const video = category === 'video';
        const url = webAddress(video ? entry.videoUrl || entry.url : entry.imgUrl || entry.url || entry.picUrl);
        if (!url)
            return null;
        return {url: url, cover: video ? webAddress(entry.imgUrl || entry.coverUrl || entry.cover) : url,
            name: String(entry.name || entry.title || ''), width: number(entry.width), height: number(entry.height),
            time: number(entry.time || entry.duration)};
    }

    function tile(item, index) {
        const node = el('button', 'tile');
        node.type = 'button';
        node.setAttribute('data-index', String(index));
        node.setAttribute('data-url', item.url);
        node.title = item.name || item.url;
        // Under the picture, and alone once the picture failed (a video's play mark says
        // what it is).
        if (category !== 'video')
            node.appendChild(el('span', 'placeholder', T('Picture')));
        if (item.cover) {
            const image = el('img');
            image.alt = item.name;
            // A picture that does not come leaves the tile to its placeholder.
            image.addEventListener('error', () => image.remove());
            image.src = item.cover;
            node.appendChild(image);
        }
        if (category === 'video')
            node.appendChild(el('span', 'play', '\u25B6' + (item.time ? ' ' + item.time + 's' : '')));
        if (item.name)
            node.appendChild(el('span', 'tile-name', item.name));
        node.appendChild(el('span', 'mark'));
        return node;
    }

    // "1 picture chosen", "3 videos sent".
    function counted(n, done) {
        return T('%1 ' + (n === 1 ? words.one : words.many) + ' ' + done, n);
    }
    function showCount() {
        const n = state.chosen.size;
        count.textContent = n ? counted(n, 'chosen') : '';
        send.disabled = n === 0;
    }
    function showStatus(text, failed) {
        status.textContent = text;
        status.classList.toggle('failed', Boolean(failed));
        retry.hidden = !failed;
    }

    function ask(page) {
        const msgID = 'material-' + (++state.asked);
        const sent = Bridge.send('material_space_query', {category: category, type: category, msgID: msgID,
            data: {page: page, pageSize: PAGE_SIZE}});
        if (!sent)
            return;
        state.asking = msgID;
        state.askingPage = page;
        if (!state.items.length)
            showStatus(T('Loading\u2026'), false);
    }

    Bridge.on('material_space_responce', (body) => {
        if (!state.asking || String(body.msgID || '') !== state.asking)
            return;
        const page = state.askingPage;
        state.asking = '';
        // The desktop's code 1 carries the gateway's reply, whose own code says whether
        // the server answered the query.
        const reply = body.data && typeof body.data === 'object' ? body.data : {};
        const refused = reply.code !== undefined && String(reply.code) !== '0';
        if (Number(body.code) !== 1 || refused) {
            showStatus(T('The material space could not be read'), true);
            return;
        }
        const space = reply.data && typeof reply.data === 'object' ? reply.data : reply;
        const entries = Array.isArray(space.items) ? space.items : Array.isArray(space.list) ? space.list : [];
        const fragment = document.createDocumentFragment();
        for (const raw of entries) {
            if (state.items.length >= MAX_ITEMS)
                break;
            const item = itemOf(raw);
            if (!item || state.urls.has(item.url))
                continue;
            state.urls.add(item.url);
            fragment.appendChild(tile(item, state.items.length));
            state.items.push(item);
        }
        grid.appendChild(fragment);
        state.page = page;
        state.more = entries.length > 0 && state.items.length < Math.min(number(space.total), MAX_ITEMS);
        showStatus(state.items.length ? '' : words.none, false);
    });

    grid.addEventListener('click', (event) => {
        const node = event.target.closest('.tile');
        if (!node)
            return;
        const index = Number(node.dataset.index);
        if (state.chosen.has(index))
            state.chosen.delete(index);
        else
            state.chosen.add(index);
        node.classList.toggle('chosen', state.chosen.has(index));
        node.setAttribute('aria-pressed', String(state.chosen.has(index)));
        showCount();
    });
    // Near the end of the list, the next page.
    grid.addEventListener('scroll', () => {
        if (state.more && !state.asking && grid.scrollHeight - grid.scrollTop - grid.clientHeight < 60)
            ask(state.page + 1);
    });
    retry.addEventListener('click', () => ask(state.page + 1));

    send.addEventListener('click', () => {
        const chosen = Array.from(state.chosen).sort((a, b) => a - b).map((index) => state.items[index]);
        if (!chosen.length)
            return;
        const items = chosen.map((item) => {
            // Sizes the answer did not give are the shown picture's own.
            const image = grid.querySelector('.tile[data-index="' + state.items.indexOf(item) + '"] img');
            const width = item.width || (image ? image.naturalWidth : 0);
            const height = item.height || (image ? image.naturalHeight : 0);
            return category === 'video'
                ? {videoUrl: item.url, imgUrl: item.cover, time: item.time, width: width, height: height}
                : {imgUrl: item.url, width: width, height: height};
        });
        Bridge.send('material_space_send', {type: category, items: items});
        state.chosen.clear();
        for (const node of grid.querySelectorAll('.tile.chosen')) {
            node.classList.remove('chosen');
            node.setAttribute('aria-pressed', 'false');
        }
        showCount();
        showStatus(counted(items.length, 'sent'), false);
    });
    const close = () => Bridge.send('material_space_close', {});
    document.getElementById('materialClose').addEventListener('click', close);
    document.addEventListener('keydown', (event) => {
        if (event.key === 'Escape')
            close();
    });

    showCount();
    ask(1);
})();
