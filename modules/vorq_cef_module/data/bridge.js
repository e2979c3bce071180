// Injected into every frame of a view's page at document creation, before the page's
// own scripts. Only the top frame reaches the native side (the web channel exists
// there alone); sub-frames relay through the top frame, which reads their origin.
// Everything the page could replace later is taken now and kept in this closure.
(function () {
    'use strict';
    /*@QWEBCHANNEL@*/
    if (Object.prototype.hasOwnProperty.call(window, '__vorq'))
        return;
    var token = '@TOKEN@';
    var maxDepth = 32;
    var apply = Reflect.apply;
    var stringify = JSON.stringify;
    var keysOf = Object.keys;
    var isArray = Array.isArray;
    var topWindow = window.top;
    var isTop = topWindow === window;
    var postMessage = window.postMessage;
    var addListener = window.addEventListener;
    var indirectEval = eval;
    var randomValues = crypto.getRandomValues.bind(crypto);

    // Non-zero and below 2^53, so that it travels as a number without loss.
    function newFrameId() {
        var words = new Uint32Array(2);
        for (;;) {
            randomValues(words);
            var id = (words[0] & 0x1fffff) * 4294967296 + words[1];
            if (id !== 0)
                return id;
        }
    }
    var frameId = newFrameId();

    // Messages carry the token: each goes only to the origin its receiver showed.
    var ancestors = location.ancestorOrigins;
    var topOrigin = ancestors && ancestors.length ? ancestors[ancestors.length - 1] : '*';
    function post(target, message, targetOrigin) {
        apply(postMessage, target, [message, targetOrigin]);
    }

    function isInt32(value) {
        return (value | 0) === value && !(value === 0 && 1 / value < 0);
    }

    // One value as the native side reads it: int and double kept apart, arrays as
    // lists, and nothing (undefined) for every other kind.
    function encode(value, depth) {
        switch (typeof value) {
        case 'string': return {s: value};
        case 'boolean': return {b: value};
        case 'number':
            if (isInt32(value))
                return {i: value};
            return isFinite(value) ? {d: value} : undefined;
        case 'object':
            if (value === null || !isArray(value) || depth >= maxDepth)
                return undefined;
            var list = [];
            for (var i = 0; i < value.length; ++i) {
                var item = encode(value[i], depth + 1);
                list.push(item === undefined ? null : item);
            }
            return {l: list};
        default: return undefined;
        }
    }

    function numberJson(value) {
        var text = String(value);
        return /^-?\d+$/.test(text) ? text + '.0' : text;
    }

    // The object's own string, boolean and number members, keys in order, numbers as
    // doubles (5 is written 5.0).
    function objectToJson(object) {
        var keys = keysOf(object).sort();
        var parts = [];
        for (var i = 0; i < keys.length; ++i) {
            var value = object[keys[i]];
            var text;
            if (typeof value === 'string' || typeof value === 'boolean')
                text = stringify(value);
            else if (typeof value === 'number' && isFinite(value))
                text = numberJson(value);
            else
                continue;
            parts.push(stringify(keys[i]) + ':' + text);
        }
        return '{' + parts.join(',') + '}';
    }

    var callbacks = {};
    var nextCallbackId = 0;

    // A call's arguments; a trailing function is kept as a callback and sent as its
    // id, a trailing object as its JSON text.
    function encodeArguments(args) {
        var list = [];
        var count = args.length;
        for (var i = 0; i < count; ++i) {
            var item = encode(args[i], 0);
            if (item !== undefined) {
                while (list.length < i)
                    list.push(null);
                list.push(item);
            }
        }
        if (count > 0) {
            var last = args[count - 1];
            var tail;
            if (typeof last === 'function') {
                var id = nextCallbackId;
                nextCallbackId = (nextCallbackId + 1) | 0;
                if (!Object.prototype.hasOwnProperty.call(callbacks, id))
                    callbacks[id] = last;
                tail = {i: id};
            } else if (typeof last === 'object' && last !== null) {
                tail = {s: objectToJson(last)};
            }
            if (tail !== undefined) {
                while (list.length < count - 1)
                    list.push(null);
                list[count - 1] = tail;
            }
        }
        return stringify(list);
    }

    function decode(item, depth, inList) {
        if (item === null || typeof item !== 'object')
            return null;
        if ('s' in item) return String(item.s);
        if ('b' in item) return item.b === true;
        if ('i' in item) return Number(item.i);
        if ('d' in item) return Number(item.d);
        if ('l' in item && isArray(item.l) && depth < maxDepth) {
            var out = [];
            for (var i = 0; i < item.l.length; ++i)
                out.push(decode(item.l[i], depth + 1, true));
            return out;
        }
        return inList ? null : undefined;
    }

    // A native message: runs the kept callback its last element names by an integer
    // id, with the elements before it, once.
    function runCallback(list) {
        if (!isArray(list) || list.length === 0)
            return;
        var last = list[list.length - 1];
        if (last === null || typeof last !== 'object' || !('i' in last) || !isInt32(last.i))
            return;
        var id = last.i;
        if (!Object.prototype.hasOwnProperty.call(callbacks, id))
            return;
        var callback = callbacks[id];
        delete callbacks[id];
        var args = [];
        for (var i = 0; i < list.length - 1; ++i)
            args.push(decode(list[i], 0, false));
        try {
            apply(callback, window, args);
        } catch (e) {
        }
    }

    function runHere(code) {
        try {
            indirectEval(code);
        } catch (e) {
        }
    }

    var bridge = null;
    var pending = [];
    // The sub-frames that spoke to the top frame: each window with the origin it showed
    // and the id this frame gave it. A page never names an id; a window that comes back
    // with another origin (it went elsewhere) gets a new one.
    var maxFrames = 64;
    var frames = [];

    function toNative(name, argsJson, callerFrameId, origin) {
        if (bridge)
            bridge.call(token, name, argsJson, callerFrameId, origin);
        else
            pending.push([name, argsJson, callerFrameId, origin]);
    }

    function resourceFailed(url, callerFrameId, origin) {
        toNative('', stringify([{s: url}]), callerFrameId, origin);
    }

    function invoke(name, args) {
        var argsJson = encodeArguments(args);
        if (isTop)
            toNative(name, argsJson, frameId, '');
        else
            post(topWindow, {vorq: token, kind: 'call', name: String(name), args: argsJson}, topOrigin);
        return undefined;
    }

    // Pages the engine shows itself have no transport; the page objects are still made.
    if (isTop && typeof qt === 'object' && qt && qt.webChannelTransport) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.vorqBridge;
            var queued = pending;
            pending = [];
            for (var i = 0; i < queued.length; ++i)
                bridge.call(token, queued[i][0], queued[i][1], queued[i][2], queued[i][3]);
        });
        addListener.call(window, 'message', function (event) {
            var data = event.data;
            if (data === null || typeof data !== 'object' || data.vorq !== token || event.source === window
                || !event.source || typeof data.args !== 'string')
                return;
            var known = frameOfWindow(event.source);
            if (known === null || known.origin !== event.origin) {
                known = addFrame(event.source, event.origin);
                if (known === null)
                    return;
                // The native side learns the frame and its origin, and decides whether it
                // may ever be spoken to.
                toNative('@frame', '[]', known.id, known.origin);
            }
            if (data.kind === 'call')
                toNative(String(data.name), data.args, known.id, event.origin);
            else if (data.kind === 'resource')
                resourceFailed(String(data.args), known.id, event.origin);
        }, false);
    } else if (!isTop) {
        addListener.call(window, 'message', function (event) {
            var data = event.data;
            if (data === null || typeof data !== 'object' || data.vorq !== token || event.source !== topWindow)
                return;
            if (data.kind === 'run')
                runHere(String(data.code));
            else if (data.kind === 'invoke' && isArray(data.list))
                runCallback(data.list);
        }, false);
        post(topWindow, {vorq: token, kind: 'hello', args: ''}, topOrigin);
    }

    // Failed pictures, scripts and style sheets of the frame.
    addListener.call(window, 'error', function (event) {
        var target = event.target;
        if (!target || target === window || typeof target.tagName !== 'string')
            return;
        var tag = target.tagName.toUpperCase();
        var url = tag === 'LINK' ? target.href : target.src;
        if ((tag !== 'IMG' && tag !== 'SCRIPT' && tag !== 'LINK') || !url)
            return;
        if (isTop)
            resourceFailed(String(url), frameId, '');
        else
            post(topWindow, {vorq: token, kind: 'resource', args: String(url)}, topOrigin);
    }, true);

    function frameOfWindow(source) {
        for (var i = 0; i < frames.length; ++i) {
            if (frames[i].window === source)
                return frames[i];
        }
        return null;
    }

    function frameOfId(id) {
        for (var i = 0; i < frames.length; ++i) {
            if (frames[i].id === id)
                return frames[i];
        }
        return null;
    }

    // A frame of an opaque origin cannot be named as a receiver: it is never kept. At
    // most maxFrames are.
    function addFrame(source, origin) {
        if (origin === 'null' || typeof origin !== 'string')
            return null;
        for (var i = 0; i < frames.length; ++i) {
            if (frames[i].window === source) {
                frames.splice(i, 1);
                break;
            }
        }
        // Frames removed from the page go first, then the one heard from longest ago.
        for (var j = frames.length - 1; j >= 0 && frames.length >= maxFrames; --j) {
            if (frames[j].window.closed)
                frames.splice(j, 1);
        }
        if (frames.length >= maxFrames)
            frames.shift();
        var entry = {id: newFrameId(), window: source, origin: origin};
        frames.push(entry);
        return entry;
    }

    // Runs in this frame (-1, 0 or its own id) or posts to the frame of the id, only to
    // the origin it showed: the engine drops the message once the frame shows another.
    // Every frame at once (0) is the native side's to spell out, frame by frame.
    function inFrame(id, kind, payload) {
        if (id === 0 || id === -1 || id === frameId) {
            if (kind === 'run')
                runHere(payload);
            else
                runCallback(payload);
            return;
        }
        var target = frameOfId(id);
        if (!target)
            return;
        var message = {vorq: token, kind: kind};
        if (kind === 'run')
            message.code = payload;
        else
            message.list = payload;
        post(target.window, message, target.origin);
    }

    Object.defineProperty(window, '__vorq', {
        value: Object.freeze({
            // Runs code in the frame with the id (-1 or 0: the top frame); answers the top
            // frame's id.
            runInFrame: function (id, code) {
                if (isTop)
                    inFrame(Number(id), 'run', String(code));
                return frameId;
            },
            // Hands a native message to the frame's kept callback.
            invoke: function (id, list) {
                if (isTop)
                    inFrame(Number(id), 'invoke', list);
                return frameId;
            }
        }),
        writable: false,
        enumerable: false,
        configurable: false
    });

    // The native functions the page objects call, and the page objects themselves.
    /*@NATIVE@*/
    window.ZorvanOnlineClientApp = ZorvanOnlineClientApp;
    window.ZorvanOnlineClientPluginApp = ZorvanOnlineClientPluginApp;
    /*@WINDOW@*/
    /*@RAW@*/
})();
