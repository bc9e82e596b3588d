pragma Singleton
import QtQuick
import Tarvolen.Ui

// What a screen reader names a bespoke control by when it is given no name:
// the visible text inside it, in reading order, as a sighted user reads it.
QtObject {
    function textOf(item) {
        if (!item || !item.visible || item.opacity === 0)
            return ""
        if (item.text !== undefined && typeof item.text === "string" && item.font !== undefined)
            return item.font.family === IconFont.family ? "" : item.text.trim()
        const parts = []
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const t = textOf(kids[i])
            if (t !== "")
                parts.push(t)
        }
        return parts.join(" ")
    }
}
