; MAIN.MES: the start script of the launcher on the CD. It offers the
; accessories of the collection as a menu: one menu item per accessory (and
; per removal), each running the system command that installs, starts or
; removes it. Keys move the selection (up and down through a column, left
; and right between the two columns), the pointer selects what it is over,
; confirm (Enter, Space, left button) runs the selected item, cancel (Esc,
; right button) leaves.
;
; Registers: C the selected item (its slot), X and Y where the pointer was
; last seen, S the answers of hit tests and system commands.

const COLUMN = 12              ; items in the left column
const NONE = 0xFFFF

const FIRST_SAVER_COMMAND = 1  ; install a screen saver and make it current

HITTABLE = hits
C = 0
X = NONE
Y = NONE

; ---------------------------------------------------------------- handlers

proc 38 {                      ; the menu starts
  X = NONE
  Y = NONE
  end
}

proc 39 {                      ; every pass: the pointer selects what it is over
  mouse(2)
  if MOUSEX != X || MOUSEY != Y {
    X = MOUSEX
    Y = MOUSEY
    hittest(X, Y)
    if S != NONE {
      C = S
    }
  }
  end
}

proc 32 {                      ; confirm: run the selected item's body
  dwA = MENUSLOTS
  runat(dword[1][C])
  end
}

proc 33 {                      ; cancel: leave the menu
  CONTROL = CONTROL | 8
  end
}

proc 34 {                      ; up
  if C == 0 {
    C = MENUITEMS - 1
  } else {
    C = C - 1
  }
  end
}

proc 35 {                      ; down
  C = C + 1
  if C >= MENUITEMS {
    C = 0
  }
  end
}

proc 36 {                      ; left: from the right column to the item beside it
  if C >= COLUMN && C < COLUMN + COLUMN {
    C = C - COLUMN
  }
  end
}

proc 37 {                      ; right: every left item has one beside it
  if C < COLUMN {
    C = C + COLUMN
  }
  end
}

; ---------------------------------------------------------------- items

item(0) {                      ; bowling
  system(FIRST_SAVER_COMMAND, "BOWLING.SCR", "BALLING.ARC")
  end
}
item(1) {                      ; fishing
  system(FIRST_SAVER_COMMAND, "FISHING.SCR")
  end
}
item(2) {                      ; graffiti
  system(FIRST_SAVER_COMMAND, "GRAFFITI.SCR", "PULKA.ARC")
  end
}
item(3) {                      ; running
  system(FIRST_SAVER_COMMAND, "RUNNING.SCR")
  end
}
item(4) {                      ; message board
  system(FIRST_SAVER_COMMAND, "MSGBOARD.SCR")
  end
}
item(5) {                      ; kindness
  system(FIRST_SAVER_COMMAND, "KINDNESS.SCR")
  end
}
item(6) {                      ; nothrow
  system(FIRST_SAVER_COMMAND, "NOTHROW.SCR", "KUVO.ARC")
  end
}
item(7) {                      ; skill
  system(FIRST_SAVER_COMMAND, "SKILL.SCR")
  end
}
item(8) {                      ; batting
  system(FIRST_SAVER_COMMAND, "BATTING.SCR")
  end
}
item(9) {                      ; worktime
  system(FIRST_SAVER_COMMAND, "WORKTIME.SCR")
  end
}
item(10) {                     ; flowers
  system(FIRST_SAVER_COMMAND, "FLOWERS.SCR")
  end
}
item(11) {                     ; tile puzzle: it draws through DirectX and needs the runtime libraries
  S = 0                        ; the warning answers 1 for OK
  system(52)
  if S == 1 {
    system(50)
    system(FIRST_SAVER_COMMAND, "TILEPUZ.SCR", "PUZZLE.ARC")
  }
  end
}
item(12) {                     ; every screen saver at once
  system(51)
  end
}
item(13) {                     ; wallpaper 1, 640 pixels wide, made the desktop wallpaper
  system(4, 1, 0, 0)
  end
}
item(14) {                     ; every voice
  system(31)
  end
}
item(15) {                     ; the calendar
  system(11)
  end
}
item(16) {                     ; the opening: runtime libraries, then start it (the launcher closes)
  system(50)
  system(9)
  end
}
item(17) {                     ; DirectX
  system(0)
  end
}
item(18) {                     ; remove the screen savers
  system(1001)
  end
}
item(19) {                     ; remove the voices
  system(1002)
  end
}
item(20) {                     ; remove the calendar
  system(1003)
  end
}
item(21) {                     ; remove the wallpapers
  system(1004)
  end
}
item(22) {                     ; the first heroine's five event sounds, made the sound scheme
  system(32, 1, 1, 1, 1, 1, 1, 1)
  end
}
item(23) {                     ; wallpaper 3, 1280 pixels wide, 256 colours, installed only
  system(5, 3, 1, 1)
  end
}
item(24) {                     ; leave
  CONTROL = CONTROL | 8
  end
}

; ---------------------------------------------------------------- the menu

CONTROL = CONTROL & 0xFFF7     ; flag 0x08 (menu done) is set at start
menu
end

; Where each item lies on the 640x480 screen: two columns of rows 30
; pixels apart; item k of the left column and item k + COLUMN of the right
; one share a row, and "leave" sits alone under the right column.
hits:
hit 0, 40, 60, 309, 87
hit 1, 40, 90, 309, 117
hit 2, 40, 120, 309, 147
hit 3, 40, 150, 309, 177
hit 4, 40, 180, 309, 207
hit 5, 40, 210, 309, 237
hit 6, 40, 240, 309, 267
hit 7, 40, 270, 309, 297
hit 8, 40, 300, 309, 327
hit 9, 40, 330, 309, 357
hit 10, 40, 360, 309, 387
hit 11, 40, 390, 309, 417
hit 12, 330, 60, 599, 87
hit 13, 330, 90, 599, 117
hit 14, 330, 120, 599, 147
hit 15, 330, 150, 599, 177
hit 16, 330, 180, 599, 207
hit 17, 330, 210, 599, 237
hit 18, 330, 240, 599, 267
hit 19, 330, 270, 599, 297
hit 20, 330, 300, 599, 327
hit 21, 330, 330, 599, 357
hit 22, 330, 360, 599, 387
hit 23, 330, 390, 599, 417
hit 24, 330, 420, 599, 447
hitend
