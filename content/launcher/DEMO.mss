; DEMO.MES: the start script of the map demo. A meadow with a house, a pond
; and a sign, 48 x 36 cells shown 40 x 28 at a time: the player walks with
; the arrow keys (the view follows her), a click on a cell walks her there
; round walls and water, her friend follows in her steps, and a girl walks
; round the path by the pond. Standing before the door or by the sign writes
; a line below the map. Esc leaves.
;
; Pages: 2 the map's tiles, 3 the characters' tiles (both from y 544), 0
; shown: the map above, the text line in the bottom 32 rows.
; Registers: W whether confirm was down at the last frame, X Y the clicked
; cell, E the event reported (A-D are the map's own).

const AT = 0x100000            ; MAP.DAT in script memory
const TEXT_TOP = 448           ; the text line, below the window's 28 rows
const NONE = 0xFFFF

SCRATCH = 0x200000             ; pictures are read here
palette(0, 0)                  ; the display black
TEXTPAGE = 2
picture("TILES.GP8")
TEXTPAGE = 3
picture("CHARS.GP8")
TEXTPAGE = 0
loaddata("MAP.DAT", AT)
MAPDATA = AT
MAPOBJECTS = AT + 0x2000
MAPEVENTS = AT + 0x3000
dwA = MAPVIEW                  ; dword[1][n]: field n of the view record
map(0)
dword[1][5] = 0, 0, 40, 28, 8, 6, 8, 6   ; the window and the camera's margins
map(1, 0, 0, 1)                ; the view and the player from position 0, facing down
map(20, 1, 0)                  ; her friend where she stands
map(4)                         ; every object reads its program
map(12, 1)                     ; events, never the same twice in a row
blit(2, 0, TEXT_TOP, 639, 479, 0, 0, 0, 0)
map(8)
palette(5)                     ; the meadow fades in
W = 0

frame:
inputtest(0, 1)
if dwS == 1 {
  if W == 0 {                  ; a click: walk to the cell under the pointer
    mouse(2)
    if MOUSEY < TEXT_TOP {
      X = MOUSEX / 16 + dword[1][1]
      Y = MOUSEY / 16 + dword[1][2] - 1   ; her feet on the cell
      map(15, 0, X, Y)
    }
  }
  W = 1
} else {
  W = 0
}
map(8)
if S == 0xFFFE {
  goto leave
}
map(13)
if S != NONE {
  E = S
  blit(2, 0, TEXT_TOP, 639, 479, 0, 0, 0, 0)
  CURSORX = 16
  CURSORY = TEXT_TOP + 8
  if E == 1 {
    "ドアには鍵がかかっている。"
  }
  if E == 2 {
    "立て札：「池で泳がないこと」"
  }
}
wait(24)
goto frame

leave:
palette(1, 0)                  ; the meadow fades out
end
