pragma Singleton
import QtQuick
import Tarvolen.Ui

// What a screen reader names a bespoke control by when it is given no name:
// the visible text inside it, in reading order, as a sighted user reads it.
// A figure counts as one word, as it is said («18 000 ₽»), never digit by digit.
QtObject {
    // A long name tires the ear: past this a card is named by its title and main figure.
    readonly property int shortName: 80
    readonly property int maxName: 120

    // The visible texts inside, in reading order: [{ text, figure }].
    function partsOf(item, parts) {
        if (!item || !item.visible || item.opacity === 0)
            return parts
        if (item.kitFigure === true) {
            if (item.text.trim() !== "")
                parts.push({ text: item.text.trim(), figure: true })
            return parts
        }
        if (item.text !== undefined && typeof item.text === "string" && item.font !== undefined) {
            if (item.font.family !== IconFont.family && item.text.trim() !== "")
                parts.push({ text: item.text.trim(), figure: false })
            return parts
        }
        const kids = item.children
        for (let i = 0; i < kids.length; ++i)
            partsOf(kids[i], parts)
        return parts
    }

    function clip(s) {
        if (s.length <= maxName)
            return s
        const cut = s.lastIndexOf(" ", maxName - 1)
        return s.slice(0, cut > maxName / 2 ? cut : maxName - 1) + "…"
    }

    // All the text inside, as the description of a control whose name is shorter.
    function textOf(item) {
        return partsOf(item, []).map(p => p.text).join(" ")
    }

    // The name: all the text when short, else the title and the main figure.
    function nameOf(item) {
        const parts = partsOf(item, [])
        const all = parts.map(p => p.text).join(" ")
        if (all.length <= shortName)
            return all
        const title = parts.find(p => !p.figure)
        const figure = parts.find(p => p.figure)
        return clip([title ? title.text : "", figure ? figure.text : ""].filter(t => t !== "").join(" "))
    }

    // The rest a listener may ask for: empty when the name already says it all.
    function descriptionOf(item) {
        const all = textOf(item)
        return all.length <= shortName ? "" : all
    }
}
