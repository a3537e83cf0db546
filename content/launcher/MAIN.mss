; MAIN.MES: the start script of the launcher on the CD. It shows the
; accessories of the collection as a drawn menu: one plate per accessory (and
; per removal), each running the system command that installs, starts or
; removes it. The menu fades in while its music starts; the plate under the
; pointer or the keyboard selection is lit. Keys move the selection (up and
; down through the items, left and right between the two plates of a row),
; the pointer selects what it is over, confirm (Enter, Space, left button)
; runs the selected item, cancel (Esc, right button) leaves: the music and
; the picture fade out and the launcher ends.
;
; Pages: 2 holds the menu, 3 from y 480 the menu with every plate lit, 1
; the frames of a girl who waves and blinks below the left column (sprite
; slot 0, composited over page 2), 0 is shown. Lighting a plate copies it from page 3; the plate lit before is
; put back from page 2.
;
; Registers: C the selected item (its slot), P the lit one, X and Y where the
; pointer was last seen, S the answers of hit tests and system commands, O
; the labels' offset down the page, K an item and L T R B its plate's
; edges.

const COLUMN = 12              ; items in the left column
const NONE = 0xFFFF
const LIT_Y = 480              ; the lit plates lie this far down page 3
const ANIM_AT = 0x100000       ; the animation data in script memory
const RECORD = 10              ; bytes of a hit-table record: item, left, top, right, bottom

const FIRST_SAVER_COMMAND = 1  ; install a screen saver and make it current

SCRATCH = 0x200000             ; pictures are read here, well past the script
HITTABLE = hits
C = 0
P = NONE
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
  call(40)
  end
}

proc 40 {                      ; the lit plate follows the selection
  if C != P {
    if P != NONE {
      K = P
      call(42)
      blit(0, L, T, R, B, 2, L, T, 0)
    }
    K = C
    call(42)
    blit(0, L, T + LIT_Y, R, B + LIT_Y, 3, L, T, 0)
    P = C
  }
  end
}

proc 42 {                      ; L T R B: the plate of item K, from its hit-table record
  dwB = SCRIPTADDRESS + hits + K * RECORD + 2
  L = dword[2][0] & 0xFFFF
  T = dword[2][0] / 65536
  R = dword[2][1] & 0xFFFF
  B = dword[2][1] / 65536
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
  call(40)
  end
}

proc 35 {                      ; down
  C = C + 1
  if C >= MENUITEMS {
    C = 0
  }
  call(40)
  end
}

proc 36 {                      ; left: from the right column to the item beside it
  if C >= COLUMN && C < COLUMN + COLUMN {
    C = C - COLUMN
  }
  call(40)
  end
}

proc 37 {                      ; right: every left item has one beside it
  if C < COLUMN {
    C = C + COLUMN
  }
  call(40)
  end
}

; @menu-labels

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

; ---------------------------------------------------------------- the screen

palette(0, 0)                  ; the display black
TEXTPAGE = 2
picture("MENU.GP8")            ; the menu on page 2
TEXTPAGE = 3
picture("MENULIT.GP8")         ; the lit menu on page 3 from y 480
TEXTBOTTOM = 1024
O = LIT_Y
call(41)                       ; the labels on the lit plates
TEXTPAGE = 2
TEXTBOTTOM = 480
O = 0
call(41)                       ; and on the plates
TEXTPAGE = 1
picture("SPRITES.GP8")         ; the girl's frames on page 1
TEXTPAGE = 2
loaddata("ANIM.DAT", ANIM_AT)
ANIMATION = ANIM_AT
sprite(0, 0)
blit(0, 0, 0, 639, 479, 2, 0, 0, 0)
call(40)                       ; the first item lit
sprite(1, 0)                   ; she waves on for as long as the menu is there
palette(5)                     ; the menu fades in while the music starts
music(0, "MENU.WAV")

; ---------------------------------------------------------------- the menu

CONTROL = CONTROL & 0xFFF7     ; flag 0x08 (menu done) is set at start
menu

music(1)                       ; leaving: the music fades out, then the picture
palette(1, 0)
end
